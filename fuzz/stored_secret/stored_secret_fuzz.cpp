// Any text found as a masked password in the settings file: reading it
// never crashes, and a value that reads back masks to a text that reads
// back as the same value. Any bytes as a password: the masked text holds
// only base64 characters (nothing a settings line could break or trim)
// and reads back as the very same bytes.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "base/secret_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mirokata;
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  if (std::optional<std::string> value = UnmaskSecret(input)) {
    if (UnmaskSecret(MaskSecret(*value)) != value) abort();
  }

  const std::string masked = MaskSecret(input);
  for (char c : masked) {
    const bool base64 = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '+' || c == '/' ||
                        c == '=';
    if (!base64) abort();
  }
  if (UnmaskSecret(masked) != std::optional<std::string>(input)) abort();

  std::string section, key;
  if (SecretSettingsKey(input, &section, &key) &&
      (section.empty() || key.empty())) {
    abort();
  }
  return 0;
}
