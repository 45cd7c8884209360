// The update window's HTTP client: one guarded GET of the manifest, reported once.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <memory>

class QSocketNotifier;

namespace duskwell {

// Codes of the program's own for failures that are not network errors. Other HTTP statuses than
// 2xx and 3xx are reported as the status; network errors as QNetworkReply::NetworkError numbers.
inline constexpr int kCodeNotAManifest = 900;
inline constexpr int kCodeTooLarge = 901;
inline constexpr int kCodeDeadline = 902;
inline constexpr int kCodeRedirectRefused = 903;

// A manifest is a few hundred bytes; an answer past these limits is not one. The header limit
// counts every header line of the answer, interim answers included.
inline constexpr qint64 kMaxManifestBytes = 1024 * 1024;
inline constexpr qint64 kMaxHeaderBytes = 64 * 1024;
inline constexpr int kMaxRedirects = 5;

// True when a redirect from `from` to `to` may be followed: both have the same scheme (http or
// https), host and port, or `to` is the same host's https on its default port and `from` its
// http on the default port (the usual move of a site to https, which only adds protection).
bool isRedirectAllowed(const QUrl& from, const QUrl& to);

// Runs on the thread's event loop: libcurl's sockets are watched by socket notifiers and its
// timeouts by a timer, so nothing ever blocks the windows. libcurl rather than Qt's network
// access because Qt 6.4 lets a server send header lines without end.
class ManifestClient : public QObject {
    Q_OBJECT
public:
    explicit ManifestClient(QObject* parent = nullptr);
    ~ManifestClient() override;

    // Starts one GET; exactly one of the signals follows, unless cancel() comes first.
    void get(const QUrl& url, std::chrono::milliseconds deadline);
    // Abandons the request: nothing is reported for it afterwards.
    void cancel();

signals:
    // A complete 2xx response within the limits; the body as received.
    void pageReceived(const QByteArray& page);
    void error(int code);

private:
    struct Transfer;
    struct Callbacks;
    friend struct Callbacks;

    void send(const QUrl& url);
    // Hands curl the readiness of one socket, or with no socket its timeout, then acts on
    // whatever transfer that finished.
    void drive(int socket, int readiness);
    void onTransferDone(int curlResult);
    // Goes on to target when isRedirectAllowed from the current address, within the limit.
    void followRedirect(const QUrl& target);
    // Ends the request and reports code, after the current signal has returned.
    void fail(int code);
    // Delivers a report after the current signal has returned, unless the request has ended.
    template <typename Report> void report(Report report);
    void dropTransfer();
    // What curl asks to watch on one of its sockets: CURL_POLL_IN, _OUT, _INOUT or _REMOVE.
    void watchSocket(int socket, int what);

    // One notifier per direction; either may be missing.
    struct SocketWatch {
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
    };

    void* m_multi = nullptr; // the CURLM handle, for this client's life
    std::unique_ptr<Transfer> m_transfer;
    QHash<int, SocketWatch> m_sockets;
    QTimer m_curlTimer;
    QTimer m_deadline;
    int m_redirects = 0;
    // Counts requests; a report queued for an earlier one is dropped when it arrives.
    quint64 m_request = 0;
};

} // namespace duskwell
