'''A desktop portal with global shortcuts, for python3-dbusmock (its --template option).

It answers CreateSession and BindShortcuts on the request paths the portal's documents give,
keeps what it was asked, and sends Activated and Deactivated when a test asks it to. It binds
each shortcut to its preferred trigger, described as "Press <trigger>", except for the ids
of the parameter "untriggered". The parameter "response" is the code of every answer
(0 success, 1 cancelled by the user, 2 another end).

Its own methods (interface org.freedesktop.DBus.Mock) let a test read and steer it:
Sessions() the sessions made, Closed() those closed, Bound() each shortcut bound as
(session, id, description, preferred trigger), Activate(id) and Deactivate(id) on the last
session (on another session's path with Activate(id, True)), Retrigger(id, text).
'''

import dbus
from gi.repository import GLib

BUS_NAME = 'org.freedesktop.portal.Desktop'
MAIN_OBJ = '/org/freedesktop/portal/desktop'
MAIN_IFACE = 'org.freedesktop.portal.GlobalShortcuts'
SYSTEM_BUS = False

MOCK_IFACE = 'org.freedesktop.DBus.Mock'
REQUEST_IFACE = 'org.freedesktop.portal.Request'
SESSION_IFACE = 'org.freedesktop.portal.Session'


def load(mock, parameters):
    mock.response = int(parameters.get('response', 0))
    mock.untriggered = list(parameters.get('untriggered', []))
    mock.sessions = []
    mock.closed = []
    mock.bound = []
    mock.triggers = {}
    mock.AddProperty(MAIN_IFACE, 'version', dbus.UInt32(1))


def _sender_part(sender):
    return sender[1:].replace('.', '_')


def _answer(mock, path, code, results):
    # The real portal answers after the method returns; so does the mock.
    def send():
        mock.EmitSignalDetailed(REQUEST_IFACE, 'Response', 'ua{sv}', [dbus.UInt32(code), results],
                                {'path': path})
        return False
    GLib.idle_add(send)


@dbus.service.method(MAIN_IFACE, in_signature='a{sv}', out_signature='o', sender_keyword='sender')
def CreateSession(self, options, sender=None):
    part = _sender_part(sender)
    request = f'{MAIN_OBJ}/request/{part}/{options["handle_token"]}'
    session = f'{MAIN_OBJ}/session/{part}/{options["session_handle_token"]}'
    self.sessions.append(session)
    self.AddObject(session, SESSION_IFACE, {},
                   [('Close', '', '', f'objects["{MAIN_OBJ}"].closed.append("{session}")')])
    results = {'session_handle': dbus.String(session, variant_level=1)} if self.response == 0 else {}
    _answer(self, request, self.response, results)
    return dbus.ObjectPath(request)


@dbus.service.method(MAIN_IFACE, in_signature='oa(sa{sv})sa{sv}', out_signature='o',
                     sender_keyword='sender')
def BindShortcuts(self, session, shortcuts, parent_window, options, sender=None):
    request = f'{MAIN_OBJ}/request/{_sender_part(sender)}/{options["handle_token"]}'
    given = []
    for shortcut_id, properties in shortcuts:
        preferred = str(properties.get('preferred_trigger', ''))
        self.bound.append((str(session), str(shortcut_id), str(properties.get('description', '')),
                           preferred))
        answer = {'description': dbus.String(properties.get('description', ''), variant_level=1)}
        if shortcut_id not in self.untriggered and preferred:
            answer['trigger_description'] = dbus.String('Press ' + preferred, variant_level=1)
        given.append(dbus.Struct((shortcut_id, dbus.Dictionary(answer, signature='sv')),
                                 signature='sa{sv}'))
    results = {}
    if self.response == 0:
        results['shortcuts'] = dbus.Array(given, signature='(sa{sv})', variant_level=1)
    _answer(self, request, self.response, results)
    return dbus.ObjectPath(request)


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='as')
def Sessions(self):
    return dbus.Array(self.sessions, signature='s')


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='as')
def Closed(self):
    return dbus.Array(self.closed, signature='s')


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='a(ssss)')
def Bound(self):
    return dbus.Array(self.bound, signature='(ssss)')


def _shortcut_signal(mock, name, shortcut_id, elsewhere):
    session = mock.sessions[-1] + ('_other' if elsewhere else '')
    mock.EmitSignal(MAIN_IFACE, name, 'osta{sv}',
                    [dbus.ObjectPath(session), shortcut_id, dbus.UInt64(1000),
                     dbus.Dictionary({}, signature='sv')])


@dbus.service.method(MOCK_IFACE, in_signature='sb', out_signature='')
def Activate(self, shortcut_id, elsewhere):
    _shortcut_signal(self, 'Activated', shortcut_id, elsewhere)


@dbus.service.method(MOCK_IFACE, in_signature='sb', out_signature='')
def Deactivate(self, shortcut_id, elsewhere):
    _shortcut_signal(self, 'Deactivated', shortcut_id, elsewhere)


@dbus.service.method(MOCK_IFACE, in_signature='ss', out_signature='')
def Retrigger(self, shortcut_id, text):
    shortcut = dbus.Struct((shortcut_id, dbus.Dictionary(
        {'trigger_description': dbus.String(text, variant_level=1)}, signature='sv')),
        signature='sa{sv}')
    self.EmitSignal(MAIN_IFACE, 'ShortcutsChanged', 'oa(sa{sv})',
                    [dbus.ObjectPath(self.sessions[-1]), dbus.Array([shortcut], signature='(sa{sv})')])
