// The keyring of the desktop session (the freedesktop secret service,
// through libsecret).
#ifndef MIROKATA_PLATFORM_SECRET_SERVICE_KEYRING_H_
#define MIROKATA_PLATFORM_SECRET_SERVICE_KEYRING_H_

#include <memory>

#include "platform/keyring.h"

namespace mirokata {

// Items of the schema "org.mirokata.Secret" with the attributes
// "settings" and "key", in the default collection. Calls run on the GLib
// main context of the calling thread, which Qt's event loop runs; a call
// not answered within timeout_ms is cancelled and counts as "no keyring".
// Needs a QCoreApplication.
std::unique_ptr<Keyring> MakeSecretServiceKeyring(int timeout_ms = 10000);

}  // namespace mirokata

#endif  // MIROKATA_PLATFORM_SECRET_SERVICE_KEYRING_H_
