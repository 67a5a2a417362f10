#include "server/serveroptions.h"

#include "errors/apperror.h"

#include <QFile>
#include <QHash>
#include <functional>

QString ListenAddress::text() const {
    QString h = host.toString();
    if (host.protocol() == QAbstractSocket::IPv6Protocol)
        h = QLatin1Char('[') + h + QLatin1Char(']');
    return h + QLatin1Char(':') + QString::number(port);
}

QString ServerOptions::sqliteFile() const {
    return databaseFile.isEmpty() ? dataFolder + QStringLiteral("/school.sqlite") : databaseFile;
}

QString ServerOptions::updateLink() const {
    const int slash = scriptPath.lastIndexOf(QLatin1Char('/'));
    return scriptPath.left(slash + 1) + QStringLiteral("update.exe");
}

ListenAddress ParseListenAddress(const QString &text) {
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        throw AppError(QStringLiteral("expected host:port, got \"%1\"").arg(text));
    QString hostText = text.left(colon);
    if (hostText.startsWith(QLatin1Char('[')) && hostText.endsWith(QLatin1Char(']')))
        hostText = hostText.mid(1, hostText.size() - 2);
    if (hostText == QLatin1String("localhost"))
        hostText = QStringLiteral("127.0.0.1");
    bool ok = false;
    const uint port = text.mid(colon + 1).toUInt(&ok);
    ListenAddress address;
    if (!ok || port > 65535 || !address.host.setAddress(hostText))
        throw AppError(QStringLiteral("expected host:port, got \"%1\"").arg(text));
    address.port = static_cast<quint16>(port);
    return address;
}

namespace {

// A STUN (stun:) or TURN (turn:, turns:) address as handed to clients: its scheme, then
// printable characters only.
QString CallAddress(const QString &value, bool turn) {
    const bool known = turn ? value.startsWith(QLatin1String("turn:")) ||
                                  value.startsWith(QLatin1String("turns:"))
                            : value.startsWith(QLatin1String("stun:"));
    const bool printable = std::all_of(value.begin(), value.end(), [](QChar c) {
        return c.unicode() > 0x20 && c.unicode() < 0x7f;
    });
    if (!known || !printable || value.size() > 256)
        throw AppError(QStringLiteral("expected a %1 address, got \"%2\"")
                           .arg(turn ? QLatin1String("turn: or turns:") : QLatin1String("stun:"))
                           .arg(value.left(80)));
    return value;
}

// The TURN secret: the file's first line, which must not be empty.
QByteArray ReadTurnSecret(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("cannot read the TURN secret file %1").arg(path));
    const QByteArray secret = file.readLine().trimmed();
    if (secret.isEmpty())
        throw AppError(QStringLiteral("the TURN secret file %1 is empty").arg(path));
    return secret;
}

qint64 ParseCount(const QString &option, const QString &value) {
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    if (!ok || n < 0)
        throw AppError(QStringLiteral("%1 needs a whole number, got \"%2\"").arg(option, value));
    return n;
}

using Setter = std::function<void(ServerOptions &, const QString &)>;

QHash<QString, Setter> OptionSetters() {
    return {
        {"--db", [](ServerOptions &o, const QString &v) { o.databaseFile = v; }},
        {"--seed",
         [](ServerOptions &o, const QString &v) {
             if (v != QLatin1String("demo") && v != QLatin1String("large"))
                 throw AppError(QStringLiteral("--seed takes demo or large"));
             o.seed = v;
         }},
        {"--listen", [](ServerOptions &o, const QString &v) { o.listen << ParseListenAddress(v); }},
        {"--tls-listen",
         [](ServerOptions &o, const QString &v) { o.tlsListen << ParseListenAddress(v); }},
        {"--relay", [](ServerOptions &o, const QString &v) { o.relay << ParseListenAddress(v); }},
        {"--relay-tls",
         [](ServerOptions &o, const QString &v) { o.relayTls << ParseListenAddress(v); }},
        {"--metrics",
         [](ServerOptions &o, const QString &v) { o.metrics << ParseListenAddress(v); }},
        {"--log-format",
         [](ServerOptions &o, const QString &v) {
             if (v != QLatin1String("text") && v != QLatin1String("json"))
                 throw AppError(QStringLiteral("--log-format takes text or json"));
             o.jsonLog = v == QLatin1String("json");
         }},
        {"--backup", [](ServerOptions &o, const QString &v) { o.backupFile = v; }},
        {"--restore", [](ServerOptions &o, const QString &v) { o.restoreFile = v; }},
        {"--data", [](ServerOptions &o, const QString &v) { o.dataFolder = v; }},
        {"--path",
         [](ServerOptions &o, const QString &v) {
             if (!v.startsWith(QLatin1Char('/')))
                 throw AppError(QStringLiteral("--path must begin with /"));
             o.scriptPath = v;
         }},
        {"--cert", [](ServerOptions &o, const QString &v) { o.certificateFile = v; }},
        {"--key", [](ServerOptions &o, const QString &v) { o.keyFile = v; }},
        {"--relay-host", [](ServerOptions &o, const QString &v) { o.relayHost = v; }},
        {"--relay-signon",
         [](ServerOptions &o, const QString &v) {
             if (v != QLatin1String("token") && v != QLatin1String("address"))
                 throw AppError(QStringLiteral("--relay-signon takes token or address"));
             o.relaySignOnByAddress = v == QLatin1String("address");
         }},
        {"--min-version", [](ServerOptions &o, const QString &v) { o.minVersion = v; }},
        {"--update-params", [](ServerOptions &o, const QString &v) { o.updateParams = v; }},
        {"--renew-after",
         [](ServerOptions &o, const QString &v) {
             o.renewAfterSeconds = ParseCount("--renew-after", v);
         }},
        {"--renew-idle",
         [](ServerOptions &o, const QString &v) {
             o.renewIdleSeconds = ParseCount("--renew-idle", v);
         }},
        {"--session-timeout",
         [](ServerOptions &o, const QString &v) {
             o.sessionTimeoutSeconds = ParseCount("--session-timeout", v);
         }},
        {"--max-request",
         [](ServerOptions &o, const QString &v) {
             o.maxRequestBytes = ParseCount("--max-request", v);
         }},
        {"--threads",
         [](ServerOptions &o, const QString &v) {
             o.threads = static_cast<int>(qMin<qint64>(ParseCount("--threads", v), 256));
         }},
        {"--max-connections-per-address",
         [](ServerOptions &o, const QString &v) {
             o.maxConnectionsPerAddress = static_cast<int>(
                 qMin<qint64>(ParseCount("--max-connections-per-address", v), 1000000));
         }},
        {"--booking-features",
         [](ServerOptions &o, const QString &v) {
             if (v != QLatin1String("0") && v != QLatin1String("1"))
                 throw AppError(QStringLiteral("--booking-features must be 0 or 1"));
             o.bookingFeatures = v == QLatin1String("1");
         }},
        {"--signin-threads",
         [](ServerOptions &o, const QString &v) {
             o.signInThreads = static_cast<int>(qMin<qint64>(ParseCount("--signin-threads", v), 64));
         }},
        {"--argon2-memory",
         [](ServerOptions &o, const QString &v) {
             o.hashCost.memoryKiB =
                 static_cast<int>(qMin<qint64>(ParseCount("--argon2-memory", v), 1024 * 1024));
             if (o.hashCost.memoryKiB < 8 * 1024)
                 throw AppError(QStringLiteral("--argon2-memory must be at least 8192 (KiB)"));
         }},
        {"--argon2-passes",
         [](ServerOptions &o, const QString &v) {
             o.hashCost.passes =
                 static_cast<int>(qBound(qint64(1), ParseCount("--argon2-passes", v), qint64(100)));
         }},
        {"--stun", [](ServerOptions &o, const QString &v) { o.stunAddresses << CallAddress(v, false); }},
        {"--turn", [](ServerOptions &o, const QString &v) { o.turnAddresses << CallAddress(v, true); }},
        {"--turn-secret-file",
         [](ServerOptions &o, const QString &v) { o.turnSecret = ReadTurnSecret(v); }},
        {"--turn-ttl",
         [](ServerOptions &o, const QString &v) {
             o.turnTtlSeconds = qBound(qint64(60), ParseCount("--turn-ttl", v), qint64(86400));
         }},
        {"--pbkdf2-iterations",
         [](ServerOptions &o, const QString &v) {
             o.passwordIterations = static_cast<int>(ParseCount("--pbkdf2-iterations", v));
             if (o.passwordIterations < 1000)
                 throw AppError(QStringLiteral("--pbkdf2-iterations must be at least 1000"));
         }},
    };
}

} // namespace

ServerOptions ParseServerOptions(const QStringList &arguments) {
    static const QHash<QString, Setter> setters = OptionSetters();
    ServerOptions options;
    for (int i = 0; i < arguments.size(); ++i) {
        QString name = arguments[i];
        QString value;
        const int eq = name.indexOf(QLatin1Char('='));
        const bool inlineValue = name.startsWith(QLatin1String("--")) && eq > 0;
        if (inlineValue) {
            value = name.mid(eq + 1);
            name = name.left(eq);
        }
        const auto setter = setters.constFind(name);
        if (setter == setters.constEnd())
            throw AppError(QStringLiteral("unknown option \"%1\"").arg(name));
        if (!inlineValue) {
            if (i + 1 >= arguments.size())
                throw AppError(QStringLiteral("%1 needs a value").arg(name));
            value = arguments[++i];
        }
        (*setter)(options, value);
    }
    return options;
}

QString DefaultRelayHost(const ServerOptions &options) {
    const QList<ListenAddress> relays = options.relay + options.relayTls;
    if (relays.isEmpty() || relays.first().host.isEqual(QHostAddress::AnyIPv4) ||
        relays.first().host.isEqual(QHostAddress::AnyIPv6))
        return QStringLiteral("127.0.0.1");
    return relays.first().host.toString();
}

QString ServerUsage() {
    return QStringLiteral(
        "usage: tellavo-server [options]\n"
        "  --db FILE|URL           SQLite database (default DATA/school.sqlite), or a\n"
        "                          PostgreSQL database postgresql://user[:pass]@host[:port]/db\n"
        "  --seed demo|large       fill an empty database with the demo or the large school\n"
        "  --listen HOST:PORT      HTTP listener (repeatable; port 0 picks a free port)\n"
        "  --tls-listen HOST:PORT  HTTPS listener (repeatable)\n"
        "  --relay HOST:PORT       lesson relay, clear TCP\n"
        "  --relay-tls HOST:PORT   lesson relay, TLS\n"
        "  --metrics HOST:PORT     operators' listener: GET /metrics (text format for\n"
        "                          monitoring systems) and GET /health (default: none)\n"
        "  --log-format text|json  log lines on standard error as text (default) or JSON\n"
        "  --backup FILE           copy the SQLite school, also while a server runs on it,\n"
        "                          to FILE and end\n"
        "  --restore FILE          put the copy in FILE back as the school and end (with no\n"
        "                          server running on it)\n"
        "  --data DIR              data folder: certificates, books, outbox, update program\n"
        "  --path PATH             script path (default /tellavo/client.php)\n"
        "  --cert FILE --key FILE  server certificate and key (default: created in DATA)\n"
        "  --relay-host NAME       relay host handed to clients (default: the relay address)\n"
        "  --relay-signon token|address  what proves a relay sign-on: a token the server\n"
        "                          issued to the session (default), or for clients without\n"
        "                          tokens also a live session used from the same address\n"
        "  --min-version A.B.C.D   clients below this version must update first\n"
        "  --update-params TEXT    parameters handed to the update program\n"
        "  --renew-after SECONDS   session age after which a renewed session id is handed out\n"
        "  --renew-idle SECONDS    quiet time before a renewal is handed out (default 1260)\n"
        "  --session-timeout SECONDS  idle time after which a session expires (default 7200)\n"
        "  --max-request BYTES     largest request accepted (default 32 MiB)\n"
        "  --signin-threads N      threads that serve only sign-ins (default 0: sign-ins are\n"
        "                          answered by the request threads, ahead of their queue)\n"
        "  --argon2-memory KIB     memory of Argon2id password hashes (default 19456)\n"
        "  --argon2-passes N       passes of Argon2id password hashes (default 2); older and\n"
        "                          cheaper hashes are replaced at the next successful sign-in\n"
        "  --pbkdf2-iterations N   iterations of the older hash form (default 600000), which\n"
        "                          an unknown name is checked against\n"
        "  --threads N             request threads (default: one per core, two with PostgreSQL)\n"
        "  --booking-features 0|1  reminders, cancellation deadline, repeating bookings, calendar\n"
        "                          feeds and waiting for a slot (default 1)\n"
        "  --max-connections-per-address N  open connections one address may hold (128)\n"
        "  --stun URL              STUN address for lesson calls (repeatable), stun:host:port\n"
        "  --turn URL              TURN address for lesson calls (repeatable),\n"
        "                          turn:host:port?transport=udp or turns:host:port\n"
        "  --turn-secret-file FILE the secret shared with the TURN server (its static-auth-secret)\n"
        "  --turn-ttl SECONDS      how long a TURN credential lasts (default 3600)\n");
}
