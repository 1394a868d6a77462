// Global keys on X11: passive grabs on the root window, through an X connection of the
// program's own. Its own connection keeps these grabs and their key events apart from the
// connection of Qt's window system plugin: Qt never sees key events for a window that is not
// one of its own, the grab errors are read here rather than logged by Qt, and the keys work
// whichever Qt platform plugin draws the window.
//
// A program that grabs the whole keyboard (a full-screen game does) gets every key, the taken
// ones too, and the passive grabs never fire. Where the server offers XInput 2.1 or later, the
// connection also listens to the raw key events of the root window, which come whatever grab
// is active; X11KeyMerger makes one press of the two reports.
//
// A key held down repeats. Where the server has XKB, the connection asks for its detectable
// auto-repeat: the repeats then come as presses without releases, so a release is the key
// coming up and is acted on at once. Without XKB the core protocol sends each repeat as a
// release and a press with the same time, and the pair is told apart from a real release by
// the press that follows it.
//
// The server tells every client of a change of the keyboard map or the modifier map (a layout
// switch, setxkbmap, xmodmap, a keyboard plugged in) with a core MappingNotify; a client that
// took up XKB gets XKB's map and new-keyboard events instead (a new keymap no longer comes as a
// core event at all), so the connection selects those and takes either kind as a change. Every
// key asked for is then taken again from the new maps.
#ifdef TAVIK_HAVE_XCB

#include "platform/PlatformHotkeys.h"
#include "platform/X11KeyMerger.h"
#include "platform/X11KeySymbols.h"

#include <QSocketNotifier>
#include <QTimer>
#include <array>
#include <bitset>
#include <cstdlib>
#include <deque>
#include <initializer_list>
#include <optional>
#include <poll.h>
#include <utility>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcbext.h> // xcb_poll_for_reply
#include <xcb/xinput.h>
// xkb.h names a field "explicit", a keyword of C++.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace platform
{

namespace
{

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using XcbPtr = std::unique_ptr<T, FreeDeleter>;

constexpr int RepeatWaitMs = 10;

constexpr std::uint32_t NumLockSym = 0xff7f;
constexpr std::uint32_t AltLSym = 0xffe9;
constexpr std::uint32_t AltRSym = 0xffea;
constexpr std::uint32_t SuperLSym = 0xffeb;
constexpr std::uint32_t SuperRSym = 0xffec;
// XF86Switch_VT_1 ... XF86Switch_VT_12: what Ctrl+Alt+F1 ... F12 give on a standard keyboard
// map; the server switches to that console and hands the key to no client, grabs or not.
constexpr std::uint32_t FirstConsoleSym = 0x1008fe01;
constexpr std::uint32_t LastConsoleSym = 0x1008fe0c;

constexpr std::uint16_t ModifierBits = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_LOCK |
                                       XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_2 |
                                       XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5;

class X11GlobalHotkeys final : public GlobalHotkeys
{
public:
    X11GlobalHotkeys(xcb_connection_t* connection, xcb_window_t root)
        : c_(connection), root_(root),
          notifier_(xcb_get_file_descriptor(connection), QSocketNotifier::Read),
          merger_(
              {[this](xcb_keycode_t keycode, std::uint16_t state) { return idOf(keycode, state); },
               [this] { return sendFence(); }, [this](int id) { notifyPressed(id); },
               [this](int id) { notifyReleased(id); }})
    {
        readKeyboardMap();
        useDetectableRepeat();
        listenToRawKeys();
        QObject::connect(&notifier_, &QSocketNotifier::activated, &notifier_,
                         [this] { readEvents(); });
    }

    ~X11GlobalHotkeys() override
    {
        releaseAll();
        notifier_.setEnabled(false);
        xcb_disconnect(c_);
    }

    Grab grab(int id, QKeyCombination key) override
    {
        if (xcb_connection_has_error(c_))
            return Grab::Unavailable;
        asked_.emplace_back(id, key);
        return take(id, key);
    }

    void releaseAll() override
    {
        for (const Taken& t : taken_)
            ungrab(t);
        taken_.clear();
        asked_.clear();
        for (const std::uint32_t fence : merger_.forgetPresses())
            if (!(fenceReplyIn_ && fence == fenceReplyFor_))
                xcb_discard_reply(c_, fence);
        fenceReplyIn_ = false;
        xcb_flush(c_);
    }

private:
    struct Taken {
        xcb_keycode_t keycode;
        std::uint16_t modifiers; // without Caps Lock and Num Lock
        int id;
    };

    Grab take(int id, QKeyCombination key)
    {
        const Qt::KeyboardModifiers qtModifiers = key.keyboardModifiers();
        const std::uint32_t keysym = x11KeySym(key.key(), qtModifiers.testFlag(Qt::KeypadModifier));
        if (keysym == 0)
            return Grab::NotOnKeyboard;
        std::uint16_t modifiers = 0;
        if (qtModifiers.testFlag(Qt::ShiftModifier))
            modifiers |= XCB_MOD_MASK_SHIFT;
        if (qtModifiers.testFlag(Qt::ControlModifier))
            modifiers |= XCB_MOD_MASK_CONTROL;
        if (qtModifiers.testFlag(Qt::AltModifier))
            modifiers |= alt_;
        if (qtModifiers.testFlag(Qt::MetaModifier))
            modifiers |= super_;

        std::vector<Taken> wanted;
        for (const auto& [keycode, shifted] : keycodesFor(keysym)) {
            const std::uint16_t m = modifiers | (shifted ? XCB_MOD_MASK_SHIFT : 0);
            if (switchesConsole(keycode, m))
                return Grab::TakenBySystem;
            for (const Taken& t : taken_)
                if (t.keycode == keycode && t.modifiers == m)
                    return Grab::SameKeyAsAnother;
            wanted.push_back({keycode, m, id});
        }
        if (wanted.empty())
            return Grab::NotOnKeyboard;

        // Every variant is asked for first and the answers read afterwards: one round trip.
        std::vector<xcb_void_cookie_t> cookies;
        for (const Taken& t : wanted)
            for (const std::uint16_t variant : lockVariants())
                cookies.push_back(xcb_grab_key_checked(c_, 1, root_, t.modifiers | variant,
                                                       t.keycode, XCB_GRAB_MODE_ASYNC,
                                                       XCB_GRAB_MODE_ASYNC));
        bool heldElsewhere = false;
        bool failed = false;
        for (const xcb_void_cookie_t cookie : cookies) {
            if (XcbPtr<xcb_generic_error_t> error{xcb_request_check(c_, cookie)}) {
                failed = true;
                heldElsewhere = heldElsewhere || error->error_code == XCB_ACCESS;
            }
        }
        // Replies may have brought key events along, which the socket no longer signals.
        QTimer::singleShot(0, &notifier_, [this] { readEvents(); });
        if (failed) {
            // A key taken in some lock states only would work by chance: all or nothing.
            for (const Taken& t : wanted)
                ungrab(t);
            xcb_flush(c_);
            return heldElsewhere ? Grab::HeldElsewhere : Grab::NotOnKeyboard;
        }
        taken_.insert(taken_.end(), wanted.begin(), wanted.end());
        return Grab::Taken;
    }

    // Ctrl+Alt (without Shift, which picks another level of the key) on a key whose map holds
    // a console switch: the server acts on it and no client ever gets it.
    bool switchesConsole(xcb_keycode_t keycode, std::uint16_t modifiers) const
    {
        if ((modifiers & (XCB_MOD_MASK_CONTROL | alt_ | XCB_MOD_MASK_SHIFT)) !=
            (XCB_MOD_MASK_CONTROL | alt_))
            return false;
        for (std::uint32_t sym = FirstConsoleSym; sym <= LastConsoleSym; ++sym)
            if (keycodeGives(keycode, sym))
                return true;
        return false;
    }

    // The keyboard changed: every key asked for is taken again from the new maps. The grabs
    // of the old maps go first (the lock variants may have moved with them). Presses already
    // acted on stay: a key's release comes by its keycode, which the change does not move.
    void retakeAll()
    {
        xcb_ungrab_key(c_, XCB_GRAB_ANY, root_, XCB_MOD_MASK_ANY);
        taken_.clear();
        readKeyboardMap();
        Grabs grabs;
        for (const auto& [id, key] : asked_)
            grabs.emplace_back(id, take(id, key));
        xcb_flush(c_);
        notifyRetaken(grabs);
    }

    // The lock keys change the state a key arrives with, so each key is taken in all four
    // of their combinations.
    std::vector<std::uint16_t> lockVariants() const
    {
        std::vector<std::uint16_t> variants{0, XCB_MOD_MASK_LOCK};
        if (numLock_ != 0) {
            variants.push_back(numLock_);
            variants.push_back(std::uint16_t(numLock_ | XCB_MOD_MASK_LOCK));
        }
        return variants;
    }

    void ungrab(const Taken& t)
    {
        for (const std::uint16_t variant : lockVariants())
            xcb_ungrab_key(c_, t.keycode, root_, t.modifiers | variant);
    }

    void readKeyboardMap()
    {
        const xcb_setup_t* setup = xcb_get_setup(c_);
        minKeycode_ = setup->min_keycode;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        XcbPtr<xcb_get_keyboard_mapping_reply_t> map{xcb_get_keyboard_mapping_reply(
            c_, xcb_get_keyboard_mapping(c_, minKeycode_, std::uint8_t(count)), nullptr)};
        if (map) {
            perKeycode_ = map->keysyms_per_keycode;
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
            keysyms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(map.get()));
        }
        // Which of Mod1 ... Mod5 the Num Lock, Alt and Super keys are on; the usual ones when
        // the server does not say.
        numLock_ = XCB_MOD_MASK_2;
        alt_ = XCB_MOD_MASK_1;
        super_ = XCB_MOD_MASK_4;
        XcbPtr<xcb_get_modifier_mapping_reply_t> mods{
            xcb_get_modifier_mapping_reply(c_, xcb_get_modifier_mapping(c_), nullptr)};
        if (!mods)
            return;
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mods.get());
        const int perModifier = mods->keycodes_per_modifier;
        std::array<std::uint16_t, 256> bits{};
        for (int modifier = 0; modifier < 8; ++modifier)
            for (int k = 0; k < perModifier; ++k)
                if (const xcb_keycode_t code = codes[modifier * perModifier + k])
                    bits[code] |= std::uint16_t(1u << modifier);
        merger_.setModifierMap(bits);
        auto modifierOf = [&](std::initializer_list<std::uint32_t> syms, std::uint16_t& mask) {
            for (int modifier = 0; modifier < 8; ++modifier)
                for (int k = 0; k < perModifier; ++k)
                    for (const std::uint32_t sym : syms)
                        if (keycodeGives(codes[modifier * perModifier + k], sym)) {
                            mask = std::uint16_t(1u << modifier);
                            return;
                        }
        };
        modifierOf({NumLockSym}, numLock_);
        modifierOf({AltLSym, AltRSym}, alt_);
        modifierOf({SuperLSym, SuperRSym}, super_);
    }

    bool keycodeGives(xcb_keycode_t keycode, std::uint32_t keysym) const
    {
        if (keycode < minKeycode_ || perKeycode_ == 0)
            return false;
        const std::size_t row = std::size_t(keycode - minKeycode_) * perKeycode_;
        for (std::size_t col = 0; col < perKeycode_ && row + col < keysyms_.size(); ++col)
            if (keysyms_[row + col] == keysym)
                return true;
        return false;
    }

    // The keys that give a symbol, and whether each gives it with Shift. A keypad symbol sits
    // in its key's Num Lock column, which the lock variants cover, so it needs no Shift.
    std::vector<std::pair<xcb_keycode_t, bool>> keycodesFor(std::uint32_t keysym) const
    {
        std::vector<std::pair<xcb_keycode_t, bool>> plain;
        std::vector<std::pair<xcb_keycode_t, bool>> shifted;
        const bool keypad = isKeypadKeySym(keysym);
        for (std::size_t i = 0; perKeycode_ > 0 && i < keysyms_.size(); ++i) {
            if (keysyms_[i] != keysym)
                continue;
            const auto keycode = xcb_keycode_t(minKeycode_ + i / perKeycode_);
            const std::size_t col = i % perKeycode_;
            if (col == 0 || (keypad && col == 1))
                plain.emplace_back(keycode, false);
            else if (col == 1)
                shifted.emplace_back(keycode, true);
        }
        // A key that gives the symbol unshifted is the one to take; Shift+key only otherwise.
        return plain.empty() ? shifted : plain;
    }

    // XInput 2.1 at least: a client that says 2.0 gets no raw events while another one holds a
    // grab of the device, which is when they are wanted. Without it the passive grabs work
    // alone, as they always did.
    void listenToRawKeys()
    {
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c_, &xcb_input_id);
        if (!extension || !extension->present)
            return;
        XcbPtr<xcb_input_xi_query_version_reply_t> version{
            xcb_input_xi_query_version_reply(c_, xcb_input_xi_query_version(c_, 2, 2), nullptr)};
        if (!version || version->major_version < 2 ||
            (version->major_version == 2 && version->minor_version < 1))
            return;
        // The master keyboard's events alone: each slave's would report every press twice.
        struct {
            xcb_input_event_mask_t head;
            std::uint32_t bits;
        } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
               XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE};
        if (XcbPtr<xcb_generic_error_t> error{xcb_request_check(
                c_, xcb_input_xi_select_events_checked(c_, root_, 1, &mask.head))})
            return;
        xinput_ = extension->major_opcode;
        // Modifier keys held down already when the program starts count from the start.
        XcbPtr<xcb_query_keymap_reply_t> keymap{
            xcb_query_keymap_reply(c_, xcb_query_keymap(c_), nullptr)};
        if (keymap) {
            std::bitset<256> keys;
            for (std::size_t key = 0; key < keys.size(); ++key)
                keys[key] = (keymap->keys[key / 8] >> (key % 8)) & 1;
            merger_.setKeysDown(keys);
        }
    }

    // XKB's detectable auto-repeat for this connection; the pairing of releases and presses
    // stays in use where the server does not have it or does not grant it.
    void useDetectableRepeat()
    {
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c_, &xcb_xkb_id);
        if (!extension || !extension->present)
            return;
        XcbPtr<xcb_xkb_use_extension_reply_t> use{xcb_xkb_use_extension_reply(
            c_, xcb_xkb_use_extension(c_, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr)};
        if (!use || !use->supported)
            return;
        xkbEvents_ = extension->first_event;
        // The changes the grabs follow, which would otherwise come as no event at all: a new
        // keyboard map (setxkbmap) and a change of its symbols or modifiers (xmodmap).
        constexpr std::uint16_t Maps =
            XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP;
        constexpr std::uint16_t NewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES |
                                              XCB_XKB_NKN_DETAIL_GEOMETRY |
                                              XCB_XKB_NKN_DETAIL_DEVICE_ID;
        xcb_xkb_select_events_details_t details{};
        details.affectNewKeyboard = NewKeyboard;
        details.newKeyboardDetails = NewKeyboard;
        xcb_xkb_select_events(c_, XCB_XKB_ID_USE_CORE_KBD,
                              XCB_XKB_EVENT_TYPE_MAP_NOTIFY |
                                  XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY,
                              0, 0, Maps, Maps, &details);
        constexpr std::uint32_t Repeat = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
        XcbPtr<xcb_xkb_per_client_flags_reply_t> flags{xcb_xkb_per_client_flags_reply(
            c_, xcb_xkb_per_client_flags(c_, XCB_XKB_ID_USE_CORE_KBD, Repeat, Repeat, 0, 0, 0),
            nullptr)};
        detectableRepeat_ = flags && (flags->value & Repeat) != 0;
    }

    int idOf(xcb_keycode_t keycode, std::uint16_t state) const
    {
        const auto modifiers =
            std::uint16_t(state & ModifierBits & ~(XCB_MOD_MASK_LOCK | numLock_));
        for (const Taken& t : taken_)
            if (t.keycode == keycode && t.modifiers == modifiers)
                return t.id;
        return -1;
    }

    // Any request with a reply will do; this one changes nothing.
    std::uint32_t sendFence()
    {
        const std::uint32_t fence = xcb_get_input_focus(c_).sequence;
        xcb_flush(c_);
        return fence;
    }

    // Whether the reply of the earliest fence has come in (it is taken off the connection).
    bool fenceReplyIn(std::uint32_t fence)
    {
        if (fenceReplyIn_ && fenceReplyFor_ == fence)
            return true;
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (!xcb_poll_for_reply(c_, fence, &reply, &error))
            return false;
        std::free(reply);
        std::free(error);
        fenceReplyIn_ = true;
        fenceReplyFor_ = fence;
        return true;
    }

    void reachFence()
    {
        const std::uint32_t fence = *merger_.nextFence();
        if (!fenceReplyIn(fence))
            xcb_discard_reply(c_, fence);
        fenceReplyIn_ = false;
        merger_.fenceReached();
    }

    // Events are handled in the order the server wrote them, and a raw press waiting for its
    // fence is decided at the fence's place in that order: before the first event written
    // after the fence's reply (an event carries the number of the last request the server had
    // read when it was written), or once the reply is in and every event before it handled.
    void readEvents()
    {
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(c_))
                queue_.emplace_back(event);
            const std::optional<std::uint32_t> fence = merger_.nextFence();
            if (!queue_.empty()) {
                if (fence && std::int32_t(queue_.front()->full_sequence - *fence) >= 0) {
                    reachFence();
                    continue;
                }
                // A handler may run a nested event loop that comes back here, so each event
                // leaves the queue before it is handled.
                XcbPtr<xcb_generic_event_t> event = std::move(queue_.front());
                queue_.pop_front();
                handle(*event);
                continue;
            }
            if (!fence || !fenceReplyIn(*fence))
                break;
            // Events read from the socket together with the reply are handled first.
            if (xcb_generic_event_t* event = xcb_poll_for_queued_event(c_)) {
                queue_.emplace_back(event);
                continue;
            }
            reachFence();
        }
        if (xcb_connection_has_error(c_)) {
            notifier_.setEnabled(false);
            return;
        }
        if (std::exchange(keyboardChanged_, false))
            retakeAll();
    }

    void handle(const xcb_generic_event_t& event)
    {
        const std::uint8_t type = event.response_type & 0x7f;
        if (type == XCB_KEY_PRESS) {
            const auto& key = reinterpret_cast<const xcb_key_press_event_t&>(event);
            merger_.corePress(key.detail, key.time, key.state);
        } else if (type == XCB_MAPPING_NOTIFY) {
            const auto& mapping = reinterpret_cast<const xcb_mapping_notify_event_t&>(event);
            // One change often comes as several events (the keys, then the modifiers): the keys
            // are taken again once, after the events read so far.
            if (mapping.request == XCB_MAPPING_KEYBOARD || mapping.request == XCB_MAPPING_MODIFIER)
                keyboardChanged_ = true;
        } else if (type == XCB_KEY_RELEASE) {
            const auto& key = reinterpret_cast<const xcb_key_release_event_t&>(event);
            if (detectableRepeat_ || !isRepeat(key))
                merger_.coreRelease(key.detail);
        } else if (xkbEvents_ != 0 && type == xkbEvents_) {
            // XKB's events share one type and tell theirs in the second byte.
            const auto& xkb = reinterpret_cast<const xcb_xkb_map_notify_event_t&>(event);
            if (xkb.xkbType == XCB_XKB_MAP_NOTIFY || xkb.xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY)
                keyboardChanged_ = true;
        } else if (type == XCB_GE_GENERIC && xinput_ != 0) {
            const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
            if (generic.extension != xinput_)
                return;
            // A raw key release has the same layout as a raw key press.
            const auto& raw = reinterpret_cast<const xcb_input_raw_key_press_event_t&>(event);
            const auto keycode = xcb_keycode_t(raw.detail);
            if (generic.event_type == XCB_INPUT_RAW_KEY_PRESS)
                merger_.rawPress(keycode, raw.time,
                                 (raw.flags & XCB_INPUT_KEY_EVENT_FLAGS_KEY_REPEAT) != 0);
            else if (generic.event_type == XCB_INPUT_RAW_KEY_RELEASE)
                merger_.rawRelease(keycode);
        }
    }

    // Without detectable auto-repeat, the keyboard's repeat sends a release and a press of the
    // same key at the same time; the pair is dropped, so a key held down stays one press. The
    // server writes the two together; should the press not be here yet, it is waited for a few
    // milliseconds.
    bool isRepeat(const xcb_key_release_event_t& release)
    {
        if (queue_.empty())
            if (xcb_generic_event_t* next = nextEventWithin(RepeatWaitMs))
                queue_.emplace_back(next);
        if (queue_.empty())
            return false;
        const xcb_generic_event_t& next = *queue_.front();
        if ((next.response_type & 0x7f) != XCB_KEY_PRESS)
            return false;
        const auto& press = reinterpret_cast<const xcb_key_press_event_t&>(next);
        if (press.detail != release.detail || press.time != release.time)
            return false;
        queue_.pop_front();
        return true;
    }

    xcb_generic_event_t* nextEventWithin(int ms)
    {
        if (xcb_generic_event_t* event = xcb_poll_for_event(c_))
            return event;
        pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
        if (::poll(&fd, 1, ms) <= 0)
            return nullptr;
        return xcb_poll_for_event(c_);
    }

    xcb_connection_t* c_;
    xcb_window_t root_;
    QSocketNotifier notifier_;
    std::vector<std::pair<int, QKeyCombination>> asked_; // every grab asked for, in order
    std::vector<Taken> taken_;
    bool keyboardChanged_ = false; // a MappingNotify came that the grabs do not follow yet
    std::deque<XcbPtr<xcb_generic_event_t>> queue_;
    X11KeyMerger merger_;
    std::uint8_t xinput_ = 0;       // the XInput extension's major opcode; 0 without raw events
    std::uint8_t xkbEvents_ = 0;    // the type of XKB's events; 0 where XKB is not taken up
    bool detectableRepeat_ = false; // a held key's repeats come as presses alone
    bool fenceReplyIn_ = false;
    std::uint32_t fenceReplyFor_ = 0;
    xcb_keycode_t minKeycode_ = 0;
    std::size_t perKeycode_ = 0;
    std::vector<xcb_keysym_t> keysyms_;
    std::uint16_t numLock_ = 0;
    std::uint16_t alt_ = 0;
    std::uint16_t super_ = 0;
};

} // namespace

std::unique_ptr<GlobalHotkeys> createPlatformHotkeys()
{
    // A Wayland session without an X server, or no display at all.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return nullptr;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::make_unique<X11GlobalHotkeys>(connection, screens.data->root);
}

} // namespace platform

#endif // TAVIK_HAVE_XCB
