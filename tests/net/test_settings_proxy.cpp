#include "net/settings/applyproxy.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <gtest/gtest.h>

namespace {

TEST(ApplyProxy, ProxyFollowsTheSettings) {
    AppSettings s;
    s.proxyServer = QStringLiteral("proxy.local");
    s.proxyPort = QStringLiteral("3128");
    s.proxyName = QStringLiteral("user");
    s.proxyPass = QStringLiteral("pass");
    EXPECT_EQ(ProxyFromSettings(s).type(), QNetworkProxy::NoProxy);

    s.proxyUse = true;
    s.proxyAuthentication = false; // user and password are passed all the same
    QNetworkProxy proxy = ProxyFromSettings(s);
    EXPECT_EQ(proxy.type(), QNetworkProxy::HttpProxy);
    EXPECT_EQ(proxy.hostName(), QStringLiteral("proxy.local"));
    EXPECT_EQ(proxy.port(), 3128);
    EXPECT_EQ(proxy.user(), QStringLiteral("user"));
    EXPECT_EQ(proxy.password(), QStringLiteral("pass"));

    for (const char *port : {"80a", "", "-1", "65536"}) {
        s.proxyPort = QLatin1String(port);
        EXPECT_EQ(ProxyFromSettings(s).port(), 0) << port;
    }

    Settings() = s;
    int argc = 1;
    char name[] = "test";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv); // the HTTP client wants an application object
    QNetworkAccessManager client;
    ApplyProxy(client);
    EXPECT_EQ(client.proxy().hostName(), QStringLiteral("proxy.local"));
    Settings().proxyUse = false;
    ApplyProxy(client);
    EXPECT_EQ(client.proxy().type(), QNetworkProxy::NoProxy);
    Settings() = AppSettings();
}

TEST(ApplyProxy, ReadsTheSystemProxyAddress) {
    const struct {
        const char *text;
        const char *host;
        int port;
    } cases[] = {
        {"proxy:8080", "proxy", 8080},
        {"http://proxy.example:3128/", "proxy.example", 3128},
        {"https://user:secret@proxy:443", "proxy", 443},
        {"proxy", "proxy", 0},
        {"proxy:80a", "proxy", 0},
        {"[fd00::1]:3128", "fd00::1", 3128},
        {" 10.0.0.1:8000 ", "10.0.0.1", 8000},
    };
    for (const auto &c : cases) {
        const ProxyAddress a = ParseProxyAddress(QLatin1String(c.text));
        EXPECT_EQ(a.host, QLatin1String(c.host)) << c.text;
        EXPECT_EQ(a.port, c.port) << c.text;
    }

    for (const char *name : {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY"})
        qunsetenv(name);
    EXPECT_FALSE(SystemProxy().has_value());
    qputenv("http_proxy", "http://plain:3128");
    EXPECT_EQ(SystemProxy().value_or(ProxyAddress()).host, QStringLiteral("plain"));
    qputenv("https_proxy", "secure:8443");
    EXPECT_EQ(SystemProxy().value_or(ProxyAddress()).port, 8443);
    qunsetenv("https_proxy");
    qunsetenv("http_proxy");
}

} // namespace
