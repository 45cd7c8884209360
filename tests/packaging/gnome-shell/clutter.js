// Stands in for Clutter, Cogl and GObject: an actor that keeps its colour and whether it shows, a
// colour that is its own text, a pipeline that keeps its blend and colour, and a class
// registration that changes nothing; the stage is global.
class Actor {
    constructor(properties) {
        this._init(properties);
    }

    _init(properties) {
        Object.assign(this, properties);
        this.background_color = null;
        this.visible = true;
    }

    show() {
        this.visible = true;
    }

    hide() {
        this.visible = false;
    }

    queue_redraw() {}

    destroy() {
        globalThis.global.stage.children = globalThis.global.stage.children.filter(a => a !== this);
    }
}

const Color = {
    from_string(text) {
        return [true, text];
    },
};

const Pipeline = {
    new(context) {
        return {
            context,
            set_blend(blend) {
                this.blend = blend;
            },
            set_color4f(red, green, blue, alpha) {
                this.colour = [red, green, blue, alpha];
            },
        };
    },
};

function get_default_backend() {
    return {get_cogl_context: () => 'the context'};
}

function registerClass(klass) {
    return klass;
}

export default {Actor, Color, Pipeline, get_default_backend, registerClass};
