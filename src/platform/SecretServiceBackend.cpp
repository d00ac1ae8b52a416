/*
 * Keeps secrets through libsecret's blocking calls, and first offers a probe that tells whether
 * the service can be used without a prompt. The probe talks to the session bus directly on a
 * detached thread, while the caller waits for a limited time on state that both share. Lookup,
 * Store and Remove do not run the probe themselves; they go straight to libsecret and block until
 * it answers. All three pass the same schema and the same key and folder attributes, which is how
 * an entry stored by one is found by the others.
 */
#include "platform/SecretServiceBackend.h"

#include <gio/gio.h>
#include <libsecret/secret.h>

#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/Log.h"

namespace quistel {

namespace {

// The schema name and attribute names are part of how entries are matched, so changing them would
// leave entries already stored unfound. The zeroed remainder of the struct ends the attribute
// list.
const SecretSchema* Schema() {
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "cn.quistel.credentials";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0].name = "key";
        s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        s.attributes[1].name = "folder";
        s.attributes[1].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return s;
    }();
    return &schema;
}

// Copies the message before freeing the error that owns it. The pointer is null afterwards, as
// GLib requires before it is passed to another call.
std::string TakeError(GError*& error) {
    std::string text = error != nullptr ? error->message : "unknown error";
    g_clear_error(&error);
    return text;
}

// Asks the bus whether the service is there and its default collection is open. Calls
// carry a timeout and never start a service, so this cannot pop anything up.
bool ProbeBus(GCancellable* cancellable, int timeoutMs) {
    GError* error = nullptr;
    // Connecting takes no timeout of its own, only the cancellable, so the wait in Available is
    // what bounds it for the game.
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, cancellable, &error);
    if (bus == nullptr) {
        Log::Get().debug("会话总线无法连接: {}", TakeError(error));
        return false;
    }
    // The shared connection would otherwise end the whole game when the bus goes away.
    g_dbus_connection_set_exit_on_close(bus, FALSE);

    bool usable = false;
    // The question goes to the bus itself, not to the secret service, so asking it does not start
    // that service.
    GVariant* owner = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NONE, timeoutMs, cancellable, &error);
    gboolean hasOwner = FALSE;
    if (owner != nullptr) {
        g_variant_get(owner, "(b)", &hasOwner);
        g_variant_unref(owner);
    } else {
        Log::Get().debug("会话总线没有回答: {}", TakeError(error));
    }
    if (hasOwner) {
        // With no default collection behind the alias this call fails, and the service counts as
        // unusable just as if it were locked.
        GVariant* locked = g_dbus_connection_call_sync(
            bus, "org.freedesktop.secrets", "/org/freedesktop/secrets/aliases/default",
            "org.freedesktop.DBus.Properties", "Get",
            g_variant_new("(ss)", "org.freedesktop.Secret.Collection", "Locked"),
            G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, timeoutMs, cancellable, &error);
        if (locked != nullptr) {
            GVariant* inner = nullptr;
            g_variant_get(locked, "(v)", &inner);
            usable = g_variant_is_of_type(inner, G_VARIANT_TYPE_BOOLEAN) &&
                     !g_variant_get_boolean(inner);
            g_variant_unref(inner);
            g_variant_unref(locked);
        } else {
            Log::Get().debug("密钥服务的默认集合不可用: {}", TakeError(error));
        }
    }
    // Gives back only this function's reference; the connection is shared within the process.
    g_object_unref(bus);
    return usable;
}

}  // namespace

bool SecretServiceBackend::Available(std::chrono::milliseconds timeout) {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address == nullptr || *address == '\0') return false;

    // The probe runs on its own thread so that a bus that accepts but never answers cannot
    // hold up the game: after the timeout it is cancelled and left to finish by itself.
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        bool usable = false;
        GCancellable* cancellable = g_cancellable_new();
        ~Shared() { g_object_unref(cancellable); }
    };
    // Both the caller and the thread hold a reference, so the state lives until the later of the
    // two is done, even after a timeout.
    auto shared = std::make_shared<Shared>();
    int callTimeoutMs = static_cast<int>(timeout.count());
    std::thread([shared, callTimeoutMs] {
        // Probing happens before the mutex is taken. A probe holding it would keep the caller's
        // wait from returning at the timeout.
        bool usable = ProbeBus(shared->cancellable, callTimeoutMs);
        std::lock_guard lock(shared->mutex);
        shared->usable = usable;
        shared->finished = true;
        shared->done.notify_all();
    }).detach();

    std::unique_lock lock(shared->mutex);
    // The flag covers spurious wake-ups and a probe that finishes before the wait begins. The
    // limit spans the whole probe: at the default 1500 ms, two bus calls of 1000 ms each keep
    // within their own limits but are given up here.
    if (!shared->done.wait_for(lock, timeout, [&] { return shared->finished; })) {
        g_cancellable_cancel(shared->cancellable);
        Log::Get().warn("会话总线在 {} 毫秒内没有回答，不使用系统密钥服务", timeout.count());
        return false;
    }
    return shared->usable;
}

SecretServiceBackend::SecretServiceBackend(std::string folder) : folder_(std::move(folder)) {}

std::string SecretServiceBackend::Name() const {
    return "系统密钥服务";
}

std::optional<std::string> SecretServiceBackend::Lookup(const std::string& key) {
    GError* error = nullptr;
    gchar* value = secret_password_lookup_sync(Schema(), nullptr, &error, "key", key.c_str(),
                                               "folder", folder_.c_str(), nullptr);
    if (error != nullptr) {
        Log::Get().error("从系统密钥服务读取\"{}\"失败: {}", key, TakeError(error));
        return std::nullopt;
    }
    // Null without an error means that no such entry is stored, which is an ordinary answer and is
    // not logged.
    if (value == nullptr) return std::nullopt;
    std::string text(value);
    secret_password_free(value);
    return text;
}

bool SecretServiceBackend::Store(const std::string& key, const std::string& value) {
    GError* error = nullptr;
    std::string label = "Quistel " + key;
    // The label is only what a keyring program displays; the attributes identify the entry. The
    // closing nullptr ends the variable argument list of attributes.
    gboolean ok = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                             value.c_str(), nullptr, &error, "key", key.c_str(),
                                             "folder", folder_.c_str(), nullptr);
    if (!ok) {
        Log::Get().error("向系统密钥服务保存\"{}\"失败: {}", key, TakeError(error));
        return false;
    }
    return true;
}

bool SecretServiceBackend::Remove(const std::string& key) {
    GError* error = nullptr;
    secret_password_clear_sync(Schema(), nullptr, &error, "key", key.c_str(), "folder",
                               folder_.c_str(), nullptr);
    // The error is tested rather than the return value, which is also false when nothing matched.
    // Removing a key that is not there therefore succeeds.
    if (error != nullptr) {
        Log::Get().error("从系统密钥服务删除\"{}\"失败: {}", key, TakeError(error));
        return false;
    }
    return true;
}

}  // namespace quistel
