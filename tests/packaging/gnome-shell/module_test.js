// Drives the ES module variant of the extension as Duskwell and GNOME Shell would, over a real
// session bus: the tint on every monitor, clamped colours, hiding, the warmth, following the
// monitors, calls from any other program refused while the Duskwell that set the tint lives,
// both dropped with it, and nothing left once disabled.
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import System from 'system';

import * as Main from './shellMain.js';
import TintExtension from './extension/extension.js';

const [busName, objectPath] = ARGV;
globalThis.global = {
    stage: {
        children: [],
        effects: [],
        add_child(actor) {
            this.children.push(actor);
        },
        set_child_above_sibling() {},
        get_effects() {
            return [...this.effects];
        },
        add_effect(effect) {
            this.effects.push(effect);
        },
        remove_effect(effect) {
            this.effects = this.effects.filter(e => e !== effect);
        },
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

// Asynchronous, since the extension answers on this same thread's main loop. The reply's values,
// or the error's name.
function ask(client, method, parameters) {
    let answer;
    client.call(busName, objectPath, busName, method, parameters, null,
        Gio.DBusCallFlags.NO_AUTO_START, 2000, null, (source, result) => {
            try {
                answer = source.call_finish(result).deepUnpack();
            } catch (error) {
                answer = Gio.DBusError.get_remote_error(error);
            }
        });
    const context = GLib.MainContext.default();
    while (answer === undefined)
        context.iteration(true);
    spin();
    return answer;
}

function call(client, method, parameters) {
    const answer = ask(client, method, parameters);
    check(`${method} answered: ${answer}`, Array.isArray(answer));
}

// The tint's actors, and the warmth's, which multiply what lies beneath through their pipeline.
const tints = () => global.stage.children.filter(a => !a._pipeline);
const warmths = () => global.stage.children.filter(a => a._pipeline);
const shown = () => tints().filter(a => a.visible);
// The gains every shown warmth actor multiplies by, when all show the same; else nothing.
const warmth = () => {
    const gains = warmths().filter(a => a.visible).map(a => a._pipeline.colour.slice(0, 3).join());
    return gains.length === warmths().length && new Set(gains).size === 1 ? gains[0] : undefined;
};

const extension = new TintExtension({uuid: 'test'});
extension.enable();
spin();

const duskwell = connect();
call(duskwell, 'SetTint', new GLib.Variant('(dddd)', [1, 0.5, 0, 0.25]));
check('one tint actor per monitor', tints().length === 2);
const multiplies = a => a._pipeline.blend.replace(/ /g, '') === 'RGBA=ADD(SRC_COLOR*(DST_COLOR),0)';
check('one warmth actor per monitor, multiplying', warmths().length === 2 &&
    warmths().every(multiplies) && warmths().every(a => a.reactive === false));
check('no warmth shown before any is set', warmths().every(a => !a.visible));
check('both tinted', shown().length === 2 &&
    shown().every(a => a.background_color === '#ff800040'));
check('no actor takes clicks', global.stage.children.every(a => a.reactive === false));
check('the second covers the second monitor', tints()[1].x === 1440 &&
    tints()[1].width === 1024 && tints()[1].height === 768 && warmths()[1].x === 1440 &&
    warmths()[1].width === 1024 && warmths()[1].height === 768);
const read = ask(duskwell, 'GetTint', null);
check(`read back: ${read}`, read.join() === [true, 1, 0.5, 0, 0.25].join());

// Components outside 0..1, or not numbers, are clamped.
call(duskwell, 'SetTint', new GLib.Variant('(dddd)', [2, -1, NaN, Infinity]));
check(`clamped: ${shown()[0]?.background_color}`, shown()[0]?.background_color === '#ff000000');

call(duskwell, 'Hide', null);
check('hidden', shown().length === 0);
check('read back hidden', ask(duskwell, 'GetTint', null)[0] === false);

// Warmth multiplies each channel, on every monitor; a gain that is no number changes nothing.
call(duskwell, 'SetWarmth', new GLib.Variant('(ddd)', [1, 0.75, NaN]));
check(`warm: ${warmth()}`, warmth() === [1, 0.75, 1].join());
check('read back warm', ask(duskwell, 'GetWarmth', null).join() === [1, 0.75, 1].join());
call(duskwell, 'SetWarmth', new GLib.Variant('(ddd)', [1, 1, 1]));
check('neutral shows no warmth actor', warmths().every(a => !a.visible));

// Any other program is refused while this Duskwell lives; reading is open to all.
call(duskwell, 'SetTint', new GLib.Variant('(dddd)', [0.5, 0.5, 0.5, 0.5]));
call(duskwell, 'SetWarmth', new GLib.Variant('(ddd)', [1, 0.5, 0.25]));
const other = connect();
for (const [method, parameters] of [['Hide', null],
    ['SetTint', new GLib.Variant('(dddd)', [0, 0, 0, 1])],
    ['SetWarmth', new GLib.Variant('(ddd)', [1, 1, 1])]]) {
    const answer = ask(other, method, parameters);
    check(`${method} from another program refused: ${answer}`,
        answer === 'org.freedesktop.DBus.Error.AccessDenied');
}
check('the tint stays', shown().length === 2 && shown()[0].background_color === '#80808080');
check('the warmth stays', warmth() === [1, 0.5, 0.25].join());
check('another program reads', ask(other, 'GetTint', null)[0] === true);

// A monitor unplugged: the layer follows, keeping its colour.
Main.layoutManager.monitors = [{x: 0, y: 0, width: 800, height: 600}];
Main.layoutManager.handlers.get('monitors-changed')();
check('one actor for one monitor', tints().length === 1 && shown().length === 1 &&
    shown()[0].width === 800);
check('its warmth kept', warmths().length === 1 && warmth() === [1, 0.5, 0.25].join() &&
    warmths()[0].width === 800);

// Duskwell gone without a word (a crash): the tint and the warmth go too, the extension says it
// is free, and the next program is obeyed.
let ready = 0;
other.signal_subscribe(null, busName, 'Ready', objectPath, null, Gio.DBusSignalFlags.NONE,
    () => ready++);
duskwell.close_sync(null);
spin();
check('the tint left with its Duskwell', shown().length === 0);
check('the warmth left with its Duskwell', warmths().every(a => !a.visible));
check('ready again', ready === 1);
call(other, 'SetTint', new GLib.Variant('(dddd)', [0, 0, 0, 1]));
check('the next one obeyed', shown().length === 1);
call(other, 'SetWarmth', new GLib.Variant('(ddd)', [1, 0.5, 0.25]));

extension.disable();
spin();
check('no actor left', global.stage.children.length === 0);
check('no warmth left', warmths().length === 0);
const bus = Gio.DBus.session;
const [owned] = bus.call_sync('org.freedesktop.DBus', '/org/freedesktop/DBus',
    'org.freedesktop.DBus', 'NameHasOwner', new GLib.Variant('(s)', [busName]), null,
    Gio.DBusCallFlags.NONE, 2000, null).deepUnpack();
check('the bus name is released', owned === false);

if (failures === 0)
    print('PASS the GNOME 45+ extension');
System.exit(failures === 0 ? 0 : 1);
