/*
 * Implements the credential seam over QtKeychain: each call builds a job from the service and key
 * names given at construction, runs it to completion through wait_for, and turns any job error
 * into nullopt or false.
 */
#include "store/credential_store.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

KeychainCredentialStore::KeychainCredentialStore(QString service, QString key)
    : service_(std::move(service)), key_(std::move(key)) {}

namespace {
// Runs a keychain job to its end without letting user input reach the window meanwhile.
void wait_for(QKeychain::Job& job) {
    QEventLoop loop;
    bool done = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.start();
    // finished may already have fired inside start; the loop runs only while done is false, since
    // otherwise exec would wait for a signal that never comes.
    if (!done) loop.exec(QEventLoop::ExcludeUserInputEvents);
}
}  // namespace

std::optional<QString> KeychainCredentialStore::read() {
    QKeychain::ReadPasswordJob job(service_);
    job.setKey(key_);
    wait_for(job);
    if (job.error() != QKeychain::NoError) return std::nullopt;
    const QString value = job.textData();
    if (value.isEmpty()) return std::nullopt;
    return value;
}

bool KeychainCredentialStore::write(const QString& key) {
    QKeychain::WritePasswordJob job(service_);
    job.setKey(key_);
    job.setTextData(key);
    wait_for(job);
    return job.error() == QKeychain::NoError;
}
