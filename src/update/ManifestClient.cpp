// The update window's HTTP client: one guarded GET of the manifest, reported once.
#include "update/ManifestClient.h"

#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QSocketNotifier>

#include <curl/curl.h>

#include <algorithm>
#include <climits>
#include <optional>

namespace duskwell {

namespace {

bool isWebScheme(const QUrl& url)
{
    return url.scheme() == "http" || url.scheme() == "https";
}

int effectivePort(const QUrl& url)
{
    return url.port(url.scheme() == "https" ? 443 : 80);
}

void initialiseCurl()
{
    // Once per process, before any other curl call, from the thread that makes the windows.
    [[maybe_unused]] static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
}

// The proxy that the system's settings (the desktop's, or http_proxy and the like) name for url,
// as Qt reads them; nothing when the request goes straight to the server.
std::optional<QNetworkProxy> systemProxy(const QUrl& url)
{
    for (const QNetworkProxy& proxy :
         QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url))) {
        switch (proxy.type()) {
        case QNetworkProxy::NoProxy:
            return std::nullopt;
        case QNetworkProxy::HttpProxy:
        case QNetworkProxy::HttpCachingProxy:
        case QNetworkProxy::Socks5Proxy:
            return proxy;
        default:
            continue; // not one that carries HTTP
        }
    }
    return std::nullopt;
}

QByteArray curlProxyAddress(const QNetworkProxy& proxy)
{
    QUrl address;
    // Qt leaves host names to a SOCKS5 proxy to look up, which curl calls socks5h.
    address.setScheme(proxy.type() == QNetworkProxy::Socks5Proxy ? "socks5h" : "http");
    address.setHost(proxy.hostName());
    address.setPort(proxy.port());
    return address.toEncoded();
}

int networkError(QNetworkReply::NetworkError error)
{
    return static_cast<int>(error);
}

// The number Qt's network access gave the same failure, so that the codes users report keep
// their meaning.
int failureCode(CURLcode result, bool webScheme, bool throughProxy, long proxyAnswer)
{
    using E = QNetworkReply::NetworkError;
    switch (result) {
    case CURLE_COULDNT_RESOLVE_PROXY:
        return networkError(E::ProxyNotFoundError);
    case CURLE_COULDNT_RESOLVE_HOST:
        return networkError(E::HostNotFoundError);
    case CURLE_COULDNT_CONNECT:
        return networkError(throughProxy ? E::ProxyConnectionRefusedError
                                         : E::ConnectionRefusedError);
    case CURLE_OPERATION_TIMEDOUT:
        return networkError(throughProxy ? E::ProxyTimeoutError : E::TimeoutError);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
#if LIBCURL_VERSION_NUM >= 0x080800
    // The server's encrypted greeting was demanded and not given: a failed handshake too.
    case CURLE_ECH_REQUIRED:
#endif
        return networkError(E::SslHandshakeFailedError);
    case CURLE_FILESIZE_EXCEEDED:
    // A single header line longer than curl keeps (100 KiB): out of memory before 8.6, "too
    // large" from then on. Both mean the same answer and keep its one code.
    case CURLE_OUT_OF_MEMORY:
#if LIBCURL_VERSION_NUM >= 0x080600
    case CURLE_TOO_LARGE:
#endif
        return kCodeTooLarge;
    case CURLE_UNSUPPORTED_PROTOCOL:
        if (!webScheme)
            return networkError(E::ProtocolUnknownError);
        [[fallthrough]]; // an answer that is not HTTP: Qt saw the server close the connection
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        // A tunnel the proxy refused shows as a failed read, with the proxy's answer kept.
        if (proxyAnswer == 407)
            return networkError(E::ProxyAuthenticationRequiredError);
        if (proxyAnswer == 404)
            return networkError(E::ProxyNotFoundError);
        if (proxyAnswer != 0 && (proxyAnswer < 200 || proxyAnswer > 299))
            return networkError(E::ProxyConnectionRefusedError);
        return networkError(throughProxy && proxyAnswer == 0 ? E::ProxyConnectionClosedError
                                                             : E::RemoteHostClosedError);
    case CURLE_URL_MALFORMAT:
        return networkError(E::ProtocolUnknownError);
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return networkError(E::ProtocolFailure);
    default:
        return networkError(E::UnknownNetworkError);
    }
}

} // namespace

bool isRedirectAllowed(const QUrl& from, const QUrl& to)
{
    if (!isWebScheme(from) || !isWebScheme(to) ||
        from.host().compare(to.host(), Qt::CaseInsensitive) != 0)
        return false;
    if (from.scheme() == to.scheme())
        return effectivePort(from) == effectivePort(to);
    return from.scheme() == "http" && effectivePort(from) == 80 && effectivePort(to) == 443;
}

// One hop of the request: the curl handle and what the answer has shown so far.
struct ManifestClient::Transfer {
    explicit Transfer(const QUrl& address) : url(address), easy(curl_easy_init()) {}
    ~Transfer() { curl_easy_cleanup(easy); }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    QUrl url;
    CURL* easy;
    bool throughProxy = false;
    QByteArray body;
    qint64 headerBytes = 0;
    // The raw Location of the answer being read.
    QByteArray location;
    // Set when a callback stopped the transfer, deciding the outcome from what came so far.
    std::optional<int> failure;
    std::optional<QUrl> redirect;
};

// What curl calls; each only notes what it saw, or stops the transfer by returning 0, so that
// nothing ends a transfer from inside curl.
struct ManifestClient::Callbacks {
    static int socket(CURL*, curl_socket_t socket, int what, void* client, void*)
    {
        static_cast<ManifestClient*>(client)->watchSocket(socket, what);
        return 0;
    }

    static int timer(CURLM*, long milliseconds, void* client)
    {
        QTimer& timer = static_cast<ManifestClient*>(client)->m_curlTimer;
        if (milliseconds < 0)
            timer.stop();
        else
            timer.start(static_cast<int>(std::min<long>(milliseconds, INT_MAX)));
        return 0;
    }

    // One whole header line at a time, the status line and the empty line that ends the head
    // included, for every answer on the way (interim ones and those of redirects).
    static size_t header(char* data, size_t size, size_t count, void* transfer)
    {
        Transfer& t = *static_cast<Transfer*>(transfer);
        const size_t length = size * count;
        t.headerBytes += static_cast<qint64>(length);
        if (t.headerBytes > kMaxHeaderBytes) {
            t.failure = kCodeTooLarge;
            return 0;
        }
        const QByteArrayView line(data, static_cast<qsizetype>(length));
        if (line == "\r\n" || line == "\n")
            return headEnded(t) ? length : 0;
        if (line.startsWith("HTTP/")) {
            t.location.clear();
            return length;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.first(colon).trimmed().compare("Location", Qt::CaseInsensitive) == 0)
            t.location = line.sliced(colon + 1).trimmed().toByteArray();
        return length;
    }

    // Decides on the status as soon as it is known, so that no answer but a 2xx is ever read.
    static bool headEnded(Transfer& t)
    {
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 100 && status <= 199)
            return true; // an interim answer; the real one follows
        if (status >= 300 && status <= 399)
            t.redirect = QUrl::fromEncoded(t.location);
        else if (status < 200 || status > 299)
            t.failure = status > 0 && status <= 999 ? static_cast<int>(status) : kCodeNotAManifest;
        return !t.redirect && !t.failure;
    }

    static size_t body(char* data, size_t size, size_t count, void* transfer)
    {
        Transfer& t = *static_cast<Transfer*>(transfer);
        const size_t length = size * count;
        if (t.body.size() + static_cast<qint64>(length) > kMaxManifestBytes) {
            t.failure = kCodeTooLarge;
            return 0;
        }
        t.body.append(data, static_cast<qsizetype>(length));
        return length;
    }
};

ManifestClient::ManifestClient(QObject* parent) : QObject(parent)
{
    initialiseCurl();
    m_multi = curl_multi_init();
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &Callbacks::socket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &Callbacks::timer);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    m_curlTimer.setSingleShot(true);
    connect(&m_curlTimer, &QTimer::timeout, this, [this] { drive(CURL_SOCKET_TIMEOUT, 0); });
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { fail(kCodeDeadline); });
}

ManifestClient::~ManifestClient()
{
    dropTransfer();
    // Closing curl's cached connections must not call back into a half-destroyed client.
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, nullptr);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, nullptr);
    curl_multi_cleanup(m_multi);
}

void ManifestClient::get(const QUrl& url, std::chrono::milliseconds deadline)
{
    dropTransfer();
    ++m_request;
    m_redirects = 0;
    // One deadline for the whole check, redirects included.
    m_deadline.start(deadline);
    send(url);
}

void ManifestClient::send(const QUrl& url)
{
    m_transfer = std::make_unique<Transfer>(url);
    Transfer& t = *m_transfer;
    if (!t.easy || !m_multi)
        return fail(networkError(QNetworkReply::UnknownNetworkError));
    CURL* easy = t.easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.toEncoded().constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, hop by hop, so a refused one never reaches the network.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // An abandoned host lookup is left to finish on its own rather than waited for.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxManifestBytes));
    // What Qt's network access sent, so that servers see the same request as before.
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Mozilla/5.0");
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    if (const std::optional<QNetworkProxy> proxy = systemProxy(url)) {
        t.throughProxy = true;
        curl_easy_setopt(easy, CURLOPT_PROXY, curlProxyAddress(*proxy).constData());
        if (!proxy->user().isEmpty()) {
            curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, proxy->user().toUtf8().constData());
            curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, proxy->password().toUtf8().constData());
        }
    } else {
        // Empty: no proxy, whatever curl itself would read from the environment.
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
    }
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Callbacks::header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Callbacks::body);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    if (curl_multi_add_handle(m_multi, easy) != CURLM_OK)
        fail(networkError(QNetworkReply::UnknownNetworkError));
}

void ManifestClient::cancel()
{
    ++m_request;
    dropTransfer();
    m_deadline.stop();
}

void ManifestClient::drive(int socket, int readiness)
{
    int running = 0;
    curl_multi_socket_action(m_multi, socket, readiness, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
        if (message->msg == CURLMSG_DONE && m_transfer && message->easy_handle == m_transfer->easy)
            return onTransferDone(message->data.result);
    }
}

void ManifestClient::onTransferDone(int curlResult)
{
    const Transfer& t = *m_transfer;
    if (t.failure)
        return fail(*t.failure);
    if (t.redirect)
        return followRedirect(*t.redirect);
    if (curlResult != CURLE_OK) {
        long proxyAnswer = 0;
        curl_easy_getinfo(t.easy, CURLINFO_HTTP_CONNECTCODE, &proxyAnswer);
        return fail(failureCode(static_cast<CURLcode>(curlResult), isWebScheme(t.url),
                                t.throughProxy, proxyAnswer));
    }
    const QByteArray page = t.body;
    dropTransfer();
    m_deadline.stop();
    report([this, page] { emit pageReceived(page); });
}

void ManifestClient::followRedirect(const QUrl& target)
{
    const QUrl from = m_transfer->url;
    const QUrl next = from.resolved(target);
    if (target.isEmpty() || ++m_redirects > kMaxRedirects || !isRedirectAllowed(from, next))
        return fail(kCodeRedirectRefused);
    dropTransfer();
    send(next);
}

void ManifestClient::fail(int code)
{
    dropTransfer();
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

void ManifestClient::dropTransfer()
{
    if (!m_transfer)
        return;
    curl_multi_remove_handle(m_multi, m_transfer->easy);
    m_transfer.reset();
}

void ManifestClient::watchSocket(int socket, int what)
{
    SocketWatch& watch = m_sockets[socket];
    const auto follow = [this, socket](QSocketNotifier*& notifier, QSocketNotifier::Type type,
                                       int readiness, bool wanted) {
        if (!wanted) {
            if (notifier) {
                // The notifier may be the one whose signal is running now.
                notifier->setEnabled(false);
                notifier->deleteLater();
                notifier = nullptr;
            }
            return;
        }
        if (!notifier) {
            notifier = new QSocketNotifier(socket, type, this);
            connect(notifier, &QSocketNotifier::activated, this,
                    [this, socket, readiness] { drive(socket, readiness); });
        }
    };
    follow(watch.read, QSocketNotifier::Read, CURL_CSELECT_IN,
           what == CURL_POLL_IN || what == CURL_POLL_INOUT);
    follow(watch.write, QSocketNotifier::Write, CURL_CSELECT_OUT,
           what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
    if (what == CURL_POLL_REMOVE)
        m_sockets.remove(socket);
}

} // namespace duskwell
