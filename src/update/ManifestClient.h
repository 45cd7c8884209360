// The update window's HTTP client: one guarded GET of the manifest, reported once.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;

namespace duskwell {

// Codes of the program's own for failures that Qt does not report as network errors. Other HTTP
// statuses than 2xx and 3xx are reported as the status; Qt's errors as QNetworkReply::NetworkError.
inline constexpr int kCodeNotAManifest = 900;
inline constexpr int kCodeTooLarge = 901;
inline constexpr int kCodeDeadline = 902;
inline constexpr int kCodeRedirectRefused = 903;

// A manifest is a few hundred bytes; anything past this is not one.
inline constexpr qint64 kMaxManifestBytes = 1024 * 1024;
inline constexpr int kMaxRedirects = 5;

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
    void send(const QUrl& url);
    void onReadyRead();
    void onFinished();
    // Goes on to target when it is on the manifest's host, over http or https, within the limit.
    void followRedirect(const QUrl& target);
    // Ends the request and reports code, after the reply's own signal has returned.
    void fail(int code);
    // Delivers a report after the reply's own signal has returned, unless the request has ended.
    template <typename Report> void report(Report report);
    void dropReply();

    QNetworkAccessManager* m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    QUrl m_url;
    int m_redirects = 0;
    QByteArray m_body;
    QTimer m_deadline;
    // Counts requests; a report queued for an earlier one is dropped when it arrives.
    quint64 m_request = 0;
};

} // namespace duskwell
