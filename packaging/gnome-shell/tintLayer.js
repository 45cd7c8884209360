// The tint as one actor per monitor over everything GNOME Shell draws, and the warmth as another
// actor per monitor above it that multiplies what lies beneath, set by Duskwell over the session
// bus. The actors are not reactive, so every click goes to what lies beneath.
//
// This body is shared: the build wraps it for GNOME 43/44 (imports.*) or GNOME 45 and later (ES
// modules), and each wrapper brings Clutter, Cogl, Gio, GLib, GObject and Main into scope.

const TINT_BUS_NAME = '@DUSKWELL_TINT_BUS_NAME@';
const TINT_OBJECT_PATH = '@DUSKWELL_TINT_OBJECT_PATH@';
const TINT_INTERFACE = `<node>
  <interface name="@DUSKWELL_TINT_BUS_NAME@">
    <method name="SetTint">
      <arg type="d" direction="in" name="red"/>
      <arg type="d" direction="in" name="green"/>
      <arg type="d" direction="in" name="blue"/>
      <arg type="d" direction="in" name="alpha"/>
    </method>
    <method name="Hide"/>
    <method name="GetTint">
      <arg type="b" direction="out" name="shown"/>
      <arg type="d" direction="out" name="red"/>
      <arg type="d" direction="out" name="green"/>
      <arg type="d" direction="out" name="blue"/>
      <arg type="d" direction="out" name="alpha"/>
    </method>
    <method name="SetWarmth">
      <arg type="d" direction="in" name="red"/>
      <arg type="d" direction="in" name="green"/>
      <arg type="d" direction="in" name="blue"/>
    </method>
    <method name="GetWarmth">
      <arg type="d" direction="out" name="red"/>
      <arg type="d" direction="out" name="green"/>
      <arg type="d" direction="out" name="blue"/>
    </method>
    <signal name="Ready"/>
  </interface>
</node>`;

const NEUTRAL = [1, 1, 1];

// Any process on the session bus may call: a component that is not a number from 0 to 1 (NaN
// and infinities too) is clamped, so no call can put anything but a colour on the screen.
function tintComponent(value) {
    return Number.isFinite(value) ? Math.min(Math.max(value, 0), 1) : 0;
}

// A gain that is not a number leaves its channel as it is rather than blacking it out.
function warmthGain(value) {
    return Number.isFinite(value) ? Math.min(Math.max(value, 0), 1) : 1;
}

// The colour type of this Clutter: GNOME 47 moved it to Cogl.
function actorColour(red, green, blue, alpha) {
    const hex = value => Math.round(value * 255).toString(16).padStart(2, '0');
    const [, colour] = (Clutter.Color ?? Cogl.Color).from_string(
        `#${hex(red)}${hex(green)}${hex(blue)}${hex(alpha)}`);
    return colour;
}

// Multiplies each channel of what is drawn beneath it by the gains, as display gamma would: a
// rectangle blended onto the monitor's picture with nothing of its own added. Not an offscreen
// effect on the stage: the stage draws each monitor on its own view, and such an effect left all
// monitors but one without their picture.
const WarmthActor = GObject.registerClass(
class WarmthActor extends Clutter.Actor {
    _init(params) {
        super._init(params);
        // The stage's own context where Clutter has one (GNOME 45 and later), else the default.
        const backend = global.stage.context?.get_backend?.() ?? Clutter.get_default_backend();
        this._pipeline = Cogl.Pipeline.new(backend.get_cogl_context());
        this._pipeline.set_blend('RGBA = ADD(SRC_COLOR * (DST_COLOR), 0)');
    }

    setGains(red, green, blue) {
        this._pipeline.set_color4f(red, green, blue, 1);
        this.queue_redraw();
    }

    vfunc_paint(paintContext) {
        const box = this.get_allocation_box();
        paintContext.get_framebuffer().draw_rectangle(this._pipeline, 0, 0, box.get_width(),
            box.get_height());
    }
});

class TintLayer {
    enable() {
        this._colour = null; // [red, green, blue, alpha], straight, 0..1; null while hidden
        this._warmth = NEUTRAL; // [red, green, blue] gains, 0..1
        this._client = null; // the unique bus name of the Duskwell that set them
        this._clientWatch = 0;
        this._actors = [];
        // Above the tint, so warmth multiplies it too; shown only while the warmth is not
        // neutral, so a neutral screen costs no extra drawing.
        this._warmthActors = [];
        this._monitorsChanged =
            Main.layoutManager.connect('monitors-changed', () => this._cover());
        this._cover();
        this._object = Gio.DBusExportedObject.wrapJSObject(TINT_INTERFACE, this);
        this._object.export(Gio.DBus.session, TINT_OBJECT_PATH);
        this._name = Gio.bus_own_name_on_connection(Gio.DBus.session, TINT_BUS_NAME,
            Gio.BusNameOwnerFlags.NONE, null, null);
        // A Duskwell already running learns it can send its state: the name may be held by
        // another program, and Duskwell finds the layer at GNOME Shell's own bus name then.
        this._object.emit_signal('Ready', null);
    }

    disable() {
        Gio.bus_unown_name(this._name);
        this._object.unexport();
        this._object = null;
        this._forgetClient();
        Main.layoutManager.disconnect(this._monitorsChanged);
        this._destroyActors();
        this._colour = null;
        this._warmth = NEUTRAL;
    }

    SetTintAsync(components, invocation) {
        if (!this._obeys(invocation))
            return;
        this._colour = components.map(tintComponent);
        this._paint();
        invocation.return_value(null);
    }

    HideAsync(_parameters, invocation) {
        if (!this._obeys(invocation))
            return;
        this._colour = null;
        this._paint();
        invocation.return_value(null);
    }

    GetTintAsync(_parameters, invocation) {
        const [red, green, blue, alpha] = this._colour ?? [0, 0, 0, 0];
        invocation.return_value(
            new GLib.Variant('(bdddd)', [this._colour !== null, red, green, blue, alpha]));
    }

    SetWarmthAsync(gains, invocation) {
        if (!this._obeys(invocation))
            return;
        this._warmth = gains.map(warmthGain);
        this._applyWarmth();
        invocation.return_value(null);
    }

    GetWarmthAsync(_parameters, invocation) {
        invocation.return_value(new GLib.Variant('(ddd)', this._warmth));
    }

    // The first Duskwell to set the tint or the warmth is the one obeyed while it lives: any
    // other process on the bus, a script or a second copy, is refused instead of leaving the
    // screen other than that Duskwell says. Refused here, the call leaves nothing behind.
    _obeys(invocation) {
        const sender = invocation.get_sender();
        if (this._client === null)
            this._follow(sender);
        if (sender === this._client)
            return true;
        invocation.return_dbus_error('org.freedesktop.DBus.Error.AccessDenied',
            `The tint follows ${this._client}, which set it first`);
        return false;
    }

    // Both live only as long as the Duskwell that set them: one that crashed or was killed must
    // not leave the screen dimmed or warm until the next login.
    _follow(sender) {
        this._client = sender;
        this._clientWatch = Gio.bus_watch_name_on_connection(Gio.DBus.session, sender,
            Gio.BusNameWatcherFlags.NONE, null, () => {
                this._forgetClient();
                this._colour = null;
                this._paint();
                this._warmth = NEUTRAL;
                this._applyWarmth();
                // Free for the next Duskwell; one refused meanwhile sends its state again.
                this._object?.emit_signal('Ready', null);
            });
    }

    _forgetClient() {
        if (this._clientWatch)
            Gio.bus_unwatch_name(this._clientWatch);
        this._clientWatch = 0;
        this._client = null;
    }

    _applyWarmth() {
        const neutral = this._warmth.every(gain => gain === 1);
        for (const actor of this._warmthActors) {
            if (neutral) {
                actor.hide();
                continue;
            }
            actor.setGains(...this._warmth);
            global.stage.set_child_above_sibling(actor, null);
            actor.show();
        }
    }

    // One tint actor and one warmth actor per monitor, in the stage's (logical) coordinates,
    // made again whenever the monitors change.
    _cover() {
        this._destroyActors();
        for (const monitor of Main.layoutManager.monitors) {
            const place = {
                reactive: false,
                x: monitor.x,
                y: monitor.y,
                width: monitor.width,
                height: monitor.height,
            };
            const actor = new Clutter.Actor(place);
            actor.hide();
            global.stage.add_child(actor);
            this._actors.push(actor);
            const warmth = new WarmthActor(place);
            warmth.hide();
            global.stage.add_child(warmth);
            this._warmthActors.push(warmth);
        }
        this._paint();
        this._applyWarmth();
    }

    _destroyActors() {
        for (const actor of [...this._actors, ...this._warmthActors])
            actor.destroy();
        this._actors = [];
        this._warmthActors = [];
    }

    // A plain colour, not a style: St keeps every distinct style it ever parsed until the theme
    // changes, so a colour per call would grow the shell for good.
    _paint() {
        const colour = this._colour ? actorColour(...this._colour) : null;
        for (const actor of this._actors) {
            if (!colour) {
                actor.hide();
                continue;
            }
            actor.background_color = colour;
            // Above what the shell added to the stage since (menus, dialogs, the lock screen).
            global.stage.set_child_above_sibling(actor, null);
            actor.show();
        }
        // The warmth stays above the tint.
        for (const actor of this._warmthActors)
            global.stage.set_child_above_sibling(actor, null);
    }
}
