/*
 * Hands each read or write to a QtKeychain job, filed under one service name with the account's
 * JID as the key. Both calls return before the keyring has answered; `done` runs later from the
 * job's finished signal, so an event loop must be running and whatever `done` refers to must still
 * exist then.
 */
#include "room_window/password_store.h"

#include <qt6keychain/keychain.h>

namespace ironwake::zorvex::window {

namespace {

constexpr const char* kService = "ironwake";

// A missing entry counts as no error, which is how Read can report "none kept" with an empty
// reason.
std::string Why(const QKeychain::Job& job) {
    switch (job.error()) {
        case QKeychain::NoError:
        case QKeychain::EntryNotFound:
            return {};
        case QKeychain::AccessDeniedByUser:
        case QKeychain::AccessDenied:
            return "the desktop's keyring is locked or refused access";
        case QKeychain::NoBackendAvailable:
        case QKeychain::NotImplemented:
            return "this desktop has no keyring";
        default:
            // Without a session bus there is no Secret Service to ask.
            if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
                return "this desktop has no keyring (no D-Bus session)";
            }
            return "the desktop's keyring failed (" + job.errorString().toStdString() + ")";
    }
}

}  // namespace

void KeyringStore::Read(const std::string& jid,
                        std::function<void(std::optional<std::string>, std::string)> done) {
    // Not deleted here: a QtKeychain job deletes itself after it has finished.
    auto* job = new QKeychain::ReadPasswordJob(kService);
    // Without a keyring the job then fails, where the fallback would store the password in plain
    // settings.
    job->setInsecureFallback(false);
    job->setKey(QString::fromStdString(jid));
    QObject::connect(job, &QKeychain::Job::finished, [done](QKeychain::Job* finished) {
        auto* read = static_cast<QKeychain::ReadPasswordJob*>(finished);
        if (read->error() == QKeychain::NoError) {
            done(read->textData().toStdString(), {});
        } else {
            done(std::nullopt, Why(*read));
        }
    });
    job->start();
}

void KeyringStore::Write(const std::string& jid, const std::string& password,
                         std::function<void(std::string)> done) {
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setInsecureFallback(false);
    job->setKey(QString::fromStdString(jid));
    job->setTextData(QString::fromStdString(password));
    QObject::connect(job, &QKeychain::Job::finished,
                     [done](QKeychain::Job* finished) { done(Why(*finished)); });
    job->start();
}

}  // namespace ironwake::zorvex::window
