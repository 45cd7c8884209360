// The tint as one actor per monitor over everything GNOME Shell draws, coloured by Duskwell over
// the session bus. The actors are not reactive, so every click goes to what lies beneath.
//
// This body is shared: the build wraps it for GNOME 43/44 (imports.*) or GNOME 45 and later (ES
// modules), and each wrapper brings Gio, St and Main into scope.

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
  </interface>
</node>`;

// Any process on the session bus may call: a component that is not a number from 0 to 1 (NaN
// and infinities too) is clamped, so no call can put anything but a colour into the style.
function tintComponent(value) {
    return Number.isFinite(value) ? Math.min(Math.max(value, 0), 1) : 0;
}

class TintLayer {
    enable() {
        this._colour = null; // [red, green, blue, alpha], straight, 0..1; null while hidden
        this._client = null; // the unique bus name of the Duskwell that set it
        this._clientWatch = 0;
        this._actors = [];
        this._monitorsChanged =
            Main.layoutManager.connect('monitors-changed', () => this._cover());
        this._cover();
        this._object = Gio.DBusExportedObject.wrapJSObject(TINT_INTERFACE, this);
        this._object.export(Gio.DBus.session, TINT_OBJECT_PATH);
        this._name = Gio.bus_own_name_on_connection(Gio.DBus.session, TINT_BUS_NAME,
            Gio.BusNameOwnerFlags.NONE, null, null);
    }

    disable() {
        Gio.bus_unown_name(this._name);
        this._object.unexport();
        this._object = null;
        this._forgetClient();
        Main.layoutManager.disconnect(this._monitorsChanged);
        this._destroyActors();
        this._colour = null;
    }

    SetTintAsync(components, invocation) {
        this._follow(invocation.get_sender());
        this._colour = components.map(tintComponent);
        this._paint();
        invocation.return_value(null);
    }

    HideAsync(_parameters, invocation) {
        this._follow(invocation.get_sender());
        this._colour = null;
        this._paint();
        invocation.return_value(null);
    }

    // The tint lives only as long as the Duskwell that set it: one that crashed or was killed
    // must not leave the screen dimmed until the next login.
    _follow(sender) {
        if (sender === this._client)
            return;
        this._forgetClient();
        this._client = sender;
        this._clientWatch = Gio.bus_watch_name_on_connection(Gio.DBus.session, sender,
            Gio.BusNameWatcherFlags.NONE, null, () => {
                this._forgetClient();
                this._colour = null;
                this._paint();
            });
    }

    _forgetClient() {
        if (this._clientWatch)
            Gio.bus_unwatch_name(this._clientWatch);
        this._clientWatch = 0;
        this._client = null;
    }

    // One actor per monitor, in the stage's (logical) coordinates, made again whenever the
    // monitors change.
    _cover() {
        this._destroyActors();
        for (const monitor of Main.layoutManager.monitors) {
            const actor = new St.Widget({
                reactive: false,
                x: monitor.x,
                y: monitor.y,
                width: monitor.width,
                height: monitor.height,
            });
            actor.hide();
            global.stage.add_child(actor);
            this._actors.push(actor);
        }
        this._paint();
    }

    _destroyActors() {
        for (const actor of this._actors)
            actor.destroy();
        this._actors = [];
    }

    _paint() {
        for (const actor of this._actors) {
            if (!this._colour) {
                actor.hide();
                continue;
            }
            const [red, green, blue, alpha] = this._colour;
            const byte = value => Math.round(value * 255);
            actor.style =
                `background-color: rgba(${byte(red)}, ${byte(green)}, ${byte(blue)}, ${alpha});`;
            // Above what the shell added to the stage since (menus, dialogs, the lock screen).
            global.stage.set_child_above_sibling(actor, null);
            actor.show();
        }
    }
}
