// The update window's HTTP client: one guarded GET of the manifest, reported once.
#include "update/ManifestClient.h"

#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace duskwell {

namespace {

bool isWebScheme(const QUrl& url)
{
    return url.scheme() == "http" || url.scheme() == "https";
}

} // namespace

ManifestClient::ManifestClient(QObject* parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this))
{
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { fail(kCodeDeadline); });
}

ManifestClient::~ManifestClient()
{
    dropReply();
}

void ManifestClient::get(const QUrl& url, std::chrono::milliseconds deadline)
{
    dropReply();
    ++m_request;
    m_url = url;
    m_redirects = 0;
    // One deadline for the whole check, redirects included.
    m_deadline.start(deadline);
    send(url);
}

void ManifestClient::send(const QUrl& url)
{
    m_body.clear();
    QNetworkRequest request(url);
    // Redirects are followed here, hop by hop, so a refused one never reaches the network.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    m_reply = m_manager->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &ManifestClient::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &ManifestClient::onFinished);
}

void ManifestClient::cancel()
{
    ++m_request;
    dropReply();
    m_deadline.stop();
}

void ManifestClient::onReadyRead()
{
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > kMaxManifestBytes)
        return fail(kCodeTooLarge);
    m_body += m_reply->read(kMaxManifestBytes + 1 - m_body.size());
    if (m_body.size() > kMaxManifestBytes)
        return fail(kCodeTooLarge);
}

void ManifestClient::onFinished()
{
    QNetworkReply* reply = m_reply;
    onReadyRead();
    if (m_reply != reply)
        return; // the last read went over the limit and has been reported
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int code = status.toInt();
    if (status.isValid() && code >= 300 && code <= 399)
        return followRedirect(
            reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
    if (status.isValid() && (code < 200 || code > 299))
        return fail(code);
    if (reply->error() != QNetworkReply::NoError)
        return fail(static_cast<int>(reply->error()));
    if (!status.isValid())
        return fail(kCodeNotAManifest);
    const QByteArray page = m_body;
    dropReply();
    m_deadline.stop();
    report([this, page] { emit pageReceived(page); });
}

void ManifestClient::followRedirect(const QUrl& target)
{
    const QUrl next = m_reply->url().resolved(target);
    if (target.isEmpty() || ++m_redirects > kMaxRedirects || !isWebScheme(next) ||
        next.host().compare(m_url.host(), Qt::CaseInsensitive) != 0)
        return fail(kCodeRedirectRefused);
    dropReply();
    send(next);
}

void ManifestClient::fail(int code)
{
    dropReply();
    m_deadline.stop();
    report([this, code] { emit error(code); });
}

template <typename Report> void ManifestClient::report(Report report)
{
    // Queued, so the receiver may open a modal dialog or discard this client safely.
    const quint64 request = m_request;
    QMetaObject::invokeMethod(
        this,
        [this, request, report] {
            if (request == m_request)
                report();
        },
        Qt::QueuedConnection);
}

void ManifestClient::dropReply()
{
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
}

} // namespace duskwell
