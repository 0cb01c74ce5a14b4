// GLib's headers use "signals" as a name, which Qt defines as a macro:
// they come first.
#include <libsecret/secret.h>
// clang-format off
#include "platform/secret_service_keyring.h"
// clang-format on

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>
#include <set>
#include <string>
#include <utility>

namespace mirokata {
namespace {

const SecretSchema* Schema() {
  static const SecretSchema schema = [] {
    SecretSchema s{};
    s.name = "org.mirokata.Secret";
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0] = {"settings", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[1] = {"key", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return &schema;
}

// The attributes of one item. libsecret keeps the table until the call
// ends, so it owns copies of its strings.
GHashTable* AttributesOf(const KeyringKey& key) {
  GHashTable* table =
      g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
  g_hash_table_insert(table, g_strdup("settings"),
                      g_strdup(key.settings.c_str()));
  g_hash_table_insert(table, g_strdup("key"), g_strdup(key.name.c_str()));
  return table;
}

// What the keyring object and its calls in flight share.
struct Shared {
  std::set<GCancellable*> in_flight;
  // Runs GLib's main context when Qt's event loop does not.
  QTimer pump;
};

// One call in flight; freed by its GLib callback, which comes even after
// a cancel. The deadline reports "no keyring" itself, so a call that is
// never answered still ends for the caller.
struct Call {
  std::weak_ptr<Shared> shared;
  GCancellable* cancellable = g_cancellable_new();
  QTimer deadline;
  Keyring::LookupDone looked_up;
  Keyring::Done done;

  ~Call() {
    if (auto s = shared.lock()) {
      s->in_flight.erase(cancellable);
      if (s->in_flight.empty()) s->pump.stop();
    }
    g_object_unref(cancellable);
  }

  // Only the first report reaches the caller, and none once the keyring
  // object is gone.
  void Report(bool answered, std::optional<std::string> secret) {
    deadline.stop();
    Keyring::LookupDone lookup_done = std::move(looked_up);
    Keyring::Done other_done = std::move(done);
    looked_up = nullptr;
    done = nullptr;
    if (shared.expired()) return;
    if (lookup_done) lookup_done(answered, std::move(secret));
    if (other_done) other_done(answered);
  }
};

void LookupFinished(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Call> call(static_cast<Call*>(data));
  GError* error = nullptr;
  gchar* secret = secret_password_lookup_finish(result, &error);
  std::optional<std::string> value;
  if (secret) {
    value = std::string(secret);
    secret_password_free(secret);
  }
  const bool answered = error == nullptr;
  if (error) g_error_free(error);
  call->Report(answered, std::move(value));
}

void StoreFinished(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Call> call(static_cast<Call*>(data));
  GError* error = nullptr;
  const bool ok = secret_password_store_finish(result, &error);
  if (error) g_error_free(error);
  call->Report(ok, std::nullopt);
}

void ClearFinished(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Call> call(static_cast<Call*>(data));
  GError* error = nullptr;
  // False without an error when there was nothing to remove.
  secret_password_clear_finish(result, &error);
  const bool answered = error == nullptr;
  if (error) g_error_free(error);
  call->Report(answered, std::nullopt);
}

class SecretServiceKeyring : public Keyring {
 public:
  explicit SecretServiceKeyring(int timeout_ms)
      : shared_(std::make_shared<Shared>()), timeout_ms_(timeout_ms) {
    const QAbstractEventDispatcher* dispatcher =
        QAbstractEventDispatcher::instance();
    const bool glib_loop =
        dispatcher &&
        QByteArray(dispatcher->metaObject()->className()).contains("Glib");
    if (!glib_loop) {
      shared_->pump.setInterval(20);
      QObject::connect(&shared_->pump, &QTimer::timeout, [] {
        for (int i = 0; i < 100 && g_main_context_iteration(nullptr, FALSE);
             ++i) {
        }
      });
    }
    pump_needed_ = !glib_loop;
  }

  ~SecretServiceKeyring() override {
    // Their callbacks still come, find the owner gone and only free.
    for (GCancellable* c : shared_->in_flight) g_cancellable_cancel(c);
  }

  void Lookup(const KeyringKey& key, LookupDone done) override {
    Call* call = Start();
    call->looked_up = std::move(done);
    GHashTable* attributes = AttributesOf(key);
    secret_password_lookupv(Schema(), attributes, call->cancellable,
                            LookupFinished, call);
    g_hash_table_unref(attributes);
  }

  void Store(const KeyringKey& key, const std::string& label,
             const std::string& secret, Done done) override {
    Call* call = Start();
    call->done = std::move(done);
    GHashTable* attributes = AttributesOf(key);
    secret_password_storev(Schema(), attributes, SECRET_COLLECTION_DEFAULT,
                           label.c_str(), secret.c_str(), call->cancellable,
                           StoreFinished, call);
    g_hash_table_unref(attributes);
  }

  void Clear(const KeyringKey& key, Done done) override {
    Call* call = Start();
    call->done = std::move(done);
    GHashTable* attributes = AttributesOf(key);
    secret_password_clearv(Schema(), attributes, call->cancellable,
                           ClearFinished, call);
    g_hash_table_unref(attributes);
  }

 private:
  Call* Start() {
    auto* call = new Call;
    call->shared = shared_;
    shared_->in_flight.insert(call->cancellable);
    GCancellable* cancellable = call->cancellable;
    call->deadline.setSingleShot(true);
    QObject::connect(&call->deadline, &QTimer::timeout, [call, cancellable] {
      g_cancellable_cancel(cancellable);
      call->Report(false, std::nullopt);
    });
    call->deadline.start(timeout_ms_);
    if (pump_needed_ && !shared_->pump.isActive()) shared_->pump.start();
    return call;
  }

  std::shared_ptr<Shared> shared_;
  int timeout_ms_;
  bool pump_needed_ = false;
};

}  // namespace

std::unique_ptr<Keyring> MakeSecretServiceKeyring(int timeout_ms) {
  return std::make_unique<SecretServiceKeyring>(timeout_ms);
}

}  // namespace mirokata
