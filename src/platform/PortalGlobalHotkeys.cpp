#include "platform/PortalGlobalHotkeys.h"

#include "platform/PortalShortcutText.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QObject>
#include <QTimer>
#include <QVariantMap>
#include <algorithm>
#include <vector>

namespace
{

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString SessionInterface = QStringLiteral("org.freedesktop.portal.Session");
// How long the program waits, at the reading of the settings, for the portal to say whether it
// has global shortcuts; an unanswered call means no portal.
constexpr int ProbeMilliseconds = 2000;

// One shortcut of BindShortcuts and of its answer: (sa{sv}).
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};
using PortalShortcuts = QList<PortalShortcut>;

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(PortalShortcut)

namespace platform
{

namespace
{

// The slots as Qt D-Bus connects them, in Qt's normalized spelling.
// clang-format off
const char* const ActivatedSlot = SLOT(activated(QDBusObjectPath,QString,qulonglong,QVariantMap));
const char* const DeactivatedSlot = SLOT(deactivated(QDBusObjectPath,QString,qulonglong,QVariantMap));
const char* const ShortcutsChangedSlot = SLOT(shortcutsChanged(QDBusObjectPath,QDBusMessage));
const char* const ResponseSlot = SLOT(response(uint,QVariantMap,QDBusMessage));
// clang-format on

// The portal's signals to every session it has, each with the slot that takes it.
struct PortalSignal {
    const char* name;
    const char* slot;
};
const PortalSignal PortalSignals[] = {
    {"Activated", ActivatedSlot},
    {"Deactivated", DeactivatedSlot},
    {"ShortcutsChanged", ShortcutsChangedSlot},
};

class PortalGlobalHotkeys : public QObject, public GlobalHotkeys
{
    Q_OBJECT
public:
    explicit PortalGlobalHotkeys(const QDBusConnection& bus) : bus_(bus)
    {
        qDBusRegisterMetaType<PortalShortcut>();
        qDBusRegisterMetaType<PortalShortcuts>();
        // The portal sends these to every session it has; each names the session it is for.
        for (const PortalSignal& s : PortalSignals)
            bus_.connect(PortalService, PortalPath, ShortcutsInterface, QLatin1String(s.name), this,
                         s.slot);
    }

    ~PortalGlobalHotkeys() override
    {
        closeSession();
        // Qt D-Bus keeps a listener until it is taken off, past its receiver's end.
        for (const PortalSignal& s : PortalSignals)
            bus_.disconnect(PortalService, PortalPath, ShortcutsInterface, QLatin1String(s.name),
                            this, s.slot);
    }

    void describe(int id, const QString& name, const QString& description) override
    {
        Key& key = keyOf(id);
        key.name = name;
        key.description = description;
    }

    Grab grab(int id, QKeyCombination combination) override
    {
        Key& key = keyOf(id);
        key.combination = combination;
        key.offered = true;
        if (key.name.isEmpty())
            key.name = QStringLiteral("key%1").arg(id);
        // The keys of one reading go to the portal together, once the reading is over.
        if (!bindDue_) {
            bindDue_ = true;
            QTimer::singleShot(0, this, [this] { bindOffered(); });
        }
        return Grab::Taken;
    }

    void releaseAll() override
    {
        closeSession();
        keys_.clear();
        bindDue_ = false;
        notifyDesktopKeys();
    }

    std::optional<QString> desktopKey(int id) const override
    {
        for (const Key& key : keys_)
            if (key.id == id && key.offered)
                return key.trigger;
        return QString();
    }

private slots:
    void response(uint code, const QVariantMap& results, const QDBusMessage& message)
    {
        const QString path = message.path();
        if (path == sessionRequest_) {
            sessionRequest_.clear();
            sessionCreated(code, results);
        } else if (path == bindRequest_) {
            bindRequest_.clear();
            bound(code, results);
        }
        // Each request answers once.
        bus_.disconnect(PortalService, path, RequestInterface, QStringLiteral("Response"), this,
                        ResponseSlot);
    }

    void activated(const QDBusObjectPath& session, const QString& shortcut, qulonglong,
                   const QVariantMap&)
    {
        if (const Key* key = keyFor(session, shortcut))
            notifyPressed(key->id);
    }

    void deactivated(const QDBusObjectPath& session, const QString& shortcut, qulonglong,
                     const QVariantMap&)
    {
        if (const Key* key = keyFor(session, shortcut))
            notifyReleased(key->id);
    }

    void shortcutsChanged(const QDBusObjectPath& session, const QDBusMessage& message)
    {
        if (session.path() != session_ || message.arguments().size() < 2)
            return;
        takeTriggers(message.arguments().at(1), false);
    }

private:
    struct Key {
        int id = 0;
        QString name; // the shortcut's id at the portal
        QString description;
        QKeyCombination combination;
        QString trigger; // as the desktop describes it; empty while it gave none
        bool offered = false;
    };

    Key& keyOf(int id)
    {
        for (Key& key : keys_)
            if (key.id == id)
                return key;
        keys_.push_back(Key{id, {}, {}, {}, {}, false});
        return keys_.back();
    }

    const Key* keyFor(const QDBusObjectPath& session, const QString& shortcut) const
    {
        if (session_.isEmpty() || session.path() != session_)
            return nullptr;
        for (const Key& key : keys_)
            if (key.offered && key.name == shortcut)
                return &key;
        return nullptr;
    }

    // The path the portal answers a request on: the caller's unique name without its colon,
    // dots made underscores, and the request's token. Listening there before the call is
    // made, no answer comes before the listener.
    QString requestPath(const QString& token) const
    {
        QString sender = bus_.baseService().mid(1);
        sender.replace(u'.', u'_');
        return QStringLiteral("%1/request/%2/%3").arg(PortalPath, sender, token);
    }

    QString listen(const QString& token) { return listenAt(requestPath(token)); }

    QString listenAt(const QString& path)
    {
        bus_.connect(PortalService, path, RequestInterface, QStringLiteral("Response"), this,
                     ResponseSlot);
        return path;
    }

    QString nextToken() { return QStringLiteral("tavik%1").arg(++tokens_); }

    // Sends a request; an error answer (no portal any more, a refused call) counts as a
    // refusal of the keys.
    void call(const QDBusMessage& message, QString* request)
    {
        QDBusPendingCallWatcher* watcher =
            new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, request, expected = *request](QDBusPendingCallWatcher* w) {
                    w->deleteLater();
                    const QDBusPendingReply<QDBusObjectPath> reply = *w;
                    if (*request != expected)
                        return;
                    if (reply.isError()) {
                        request->clear();
                        refused();
                        return;
                    }
                    // An older portal answers on a path of its own choosing.
                    const QString path = reply.value().path();
                    if (path != expected)
                        *request = listenAt(path);
                });
    }

    void bindOffered()
    {
        if (!bindDue_)
            return;
        bindDue_ = false;
        if (!session_.isEmpty() || !sessionRequest_.isEmpty()) {
            if (!session_.isEmpty())
                bindKeys();
            return;
        }
        const QString token = nextToken();
        sessionRequest_ = listen(token);
        QDBusMessage message = QDBusMessage::createMethodCall(
            PortalService, PortalPath, ShortcutsInterface, QStringLiteral("CreateSession"));
        message << QVariantMap{{QStringLiteral("handle_token"), token},
                               {QStringLiteral("session_handle_token"), nextToken()}};
        call(message, &sessionRequest_);
    }

    void sessionCreated(uint code, const QVariantMap& results)
    {
        const QVariant handle = results.value(QStringLiteral("session_handle"));
        // A string in the portal's documents, an object path in some portals.
        session_ = handle.userType() == qMetaTypeId<QDBusObjectPath>()
                       ? handle.value<QDBusObjectPath>().path()
                       : handle.toString();
        if (code != 0 || session_.isEmpty()) {
            session_.clear();
            refused();
            return;
        }
        bindKeys();
    }

    void bindKeys()
    {
        PortalShortcuts shortcuts;
        for (const Key& key : keys_) {
            if (!key.offered)
                continue;
            QVariantMap properties{{QStringLiteral("description"), key.description}};
            const QString preferred = portalShortcutText(key.combination);
            if (!preferred.isEmpty())
                properties.insert(QStringLiteral("preferred_trigger"), preferred);
            shortcuts.push_back({key.name, properties});
        }
        const QString token = nextToken();
        bindRequest_ = listen(token);
        QDBusMessage message = QDBusMessage::createMethodCall(
            PortalService, PortalPath, ShortcutsInterface, QStringLiteral("BindShortcuts"));
        message << QVariant::fromValue(QDBusObjectPath(session_)) << QVariant::fromValue(shortcuts)
                << QString() << QVariantMap{{QStringLiteral("handle_token"), token}};
        call(message, &bindRequest_);
    }

    void bound(uint code, const QVariantMap& results)
    {
        if (code != 0) {
            refused();
            return;
        }
        takeTriggers(results.value(QStringLiteral("shortcuts")), true);
    }

    // The portal's list of shortcuts, each with the trigger it bound; report: whether the keys
    // it left without one are reported as such (the answer to the binding), or only the
    // triggers taken (a later change in the desktop's settings).
    void takeTriggers(const QVariant& list, bool report)
    {
        PortalShortcuts shortcuts;
        if (list.canConvert<QDBusArgument>())
            list.value<QDBusArgument>() >> shortcuts;
        for (Key& key : keys_) {
            if (!key.offered)
                continue;
            const auto given =
                std::find_if(shortcuts.cbegin(), shortcuts.cend(),
                             [&key](const PortalShortcut& s) { return s.id == key.name; });
            if (given == shortcuts.cend()) {
                if (report)
                    key.trigger.clear();
                continue;
            }
            key.trigger = given->properties.value(QStringLiteral("trigger_description")).toString();
        }
        notifyDesktopKeys();
        if (!report)
            return;
        Grabs grabs;
        for (const Key& key : keys_)
            if (key.offered)
                grabs.emplace_back(key.id,
                                   key.trigger.isEmpty() ? Grab::NoKeyFromDesktop : Grab::Taken);
        notifyRetaken(grabs);
    }

    void refused()
    {
        Grabs grabs;
        for (Key& key : keys_) {
            key.trigger.clear();
            if (key.offered)
                grabs.emplace_back(key.id, Grab::RefusedByDesktop);
        }
        notifyDesktopKeys();
        notifyRetaken(grabs);
    }

    void closeSession()
    {
        sessionRequest_.clear();
        bindRequest_.clear();
        if (session_.isEmpty())
            return;
        bus_.call(QDBusMessage::createMethodCall(PortalService, session_, SessionInterface,
                                                 QStringLiteral("Close")),
                  QDBus::NoBlock);
        session_.clear();
    }

    QDBusConnection bus_;
    std::vector<Key> keys_; // in the order asked for
    QString session_;       // the portal's session; empty until it is made
    QString sessionRequest_;
    QString bindRequest_;
    int tokens_ = 0;
    bool bindDue_ = false;
};

} // namespace

std::unique_ptr<GlobalHotkeys> createPortalHotkeys(const QDBusConnection& bus)
{
    if (!bus.isConnected())
        return nullptr;
    // The portal's interfaces each have a version property; a portal without global shortcuts
    // does not know it.
    QDBusMessage probe = QDBusMessage::createMethodCall(
        PortalService, PortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    probe << ShortcutsInterface << QStringLiteral("version");
    const QDBusMessage answer = QDBusConnection(bus).call(probe, QDBus::Block, ProbeMilliseconds);
    if (answer.type() != QDBusMessage::ReplyMessage)
        return nullptr;
    return std::make_unique<PortalGlobalHotkeys>(bus);
}

} // namespace platform

#include "PortalGlobalHotkeys.moc"
