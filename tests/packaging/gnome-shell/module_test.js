// Drives the ES module variant of the extension as Duskwell and GNOME Shell would, over a real
// session bus: the tint on every monitor, clamped colours, hiding, following the monitors, the
// tint dropped with the Duskwell that set it, and nothing left once disabled.
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import System from 'system';

import * as Main from './shellMain.js';
import TintExtension from './extension/extension.js';

const [busName, objectPath] = ARGV;
globalThis.global = {
    stage: {
        children: [],
        add_child(actor) {
            this.children.push(actor);
        },
        set_child_above_sibling() {},
    },
};

let failures = 0;
function check(what, condition) {
    if (!condition) {
        printerr(`FAIL: ${what}`);
        failures++;
    }
}

function spin() {
    const context = GLib.MainContext.default();
    for (let i = 0; i < 50; i++) {
        while (context.pending())
            context.iteration(false);
        GLib.usleep(2000);
    }
}

// A client of its own, as Duskwell is another process.
function connect() {
    return Gio.DBusConnection.new_for_address_sync(
        GLib.getenv('DBUS_SESSION_BUS_ADDRESS'),
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, null, null);
}

// Asynchronous, since the extension answers on this same thread's main loop.
function call(client, method, parameters) {
    let done = false;
    client.call(busName, objectPath, busName, method, parameters, null,
        Gio.DBusCallFlags.NO_AUTO_START, 2000, null, (source, result) => {
            try {
                source.call_finish(result);
            } catch (error) {
                check(`${method} answered: ${error.message}`, false);
            }
            done = true;
        });
    const context = GLib.MainContext.default();
    while (!done)
        context.iteration(true);
    spin();
}

const shown = () => global.stage.children.filter(a => a.visible);

const extension = new TintExtension({uuid: 'test'});
extension.enable();
spin();

const duskwell = connect();
call(duskwell, 'SetTint', new GLib.Variant('(dddd)', [1, 0.5, 0, 0.25]));
check('one tint actor per monitor', global.stage.children.length === 2);
check('both tinted', shown().length === 2 &&
    shown().every(a => a.style === 'background-color: rgba(255, 128, 0, 0.25);'));
check('no actor takes clicks', global.stage.children.every(a => a.reactive === false));
check('the second covers the second monitor', global.stage.children[1].x === 1440 &&
    global.stage.children[1].width === 1024 && global.stage.children[1].height === 768);

// Any process on the bus may call: components outside 0..1, or not numbers, are clamped.
call(duskwell, 'SetTint', new GLib.Variant('(dddd)', [2, -1, NaN, Infinity]));
check(`clamped: ${shown()[0]?.style}`,
    shown()[0]?.style === 'background-color: rgba(255, 0, 0, 0);');

call(duskwell, 'Hide', null);
check('hidden', shown().length === 0);

// A monitor unplugged: the layer follows, keeping its colour.
call(duskwell, 'SetTint', new GLib.Variant('(dddd)', [0.5, 0.5, 0.5, 0.5]));
Main.layoutManager.monitors = [{x: 0, y: 0, width: 800, height: 600}];
Main.layoutManager.handlers.get('monitors-changed')();
check('one actor for one monitor', global.stage.children.length === 1 && shown().length === 1 &&
    shown()[0].width === 800);

// Duskwell gone without a word (a crash): the tint goes too.
duskwell.close_sync(null);
spin();
check('the tint left with its Duskwell', shown().length === 0);

extension.disable();
spin();
check('no actor left', global.stage.children.length === 0);
const bus = Gio.DBus.session;
const [owned] = bus.call_sync('org.freedesktop.DBus', '/org/freedesktop/DBus',
    'org.freedesktop.DBus', 'NameHasOwner', new GLib.Variant('(s)', [busName]), null,
    Gio.DBusCallFlags.NONE, 2000, null).deepUnpack();
check('the bus name is released', owned === false);

if (failures === 0)
    print('PASS the GNOME 45+ extension');
System.exit(failures === 0 ? 0 : 1);
