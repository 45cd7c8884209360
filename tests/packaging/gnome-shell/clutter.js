// Stands in for Clutter and Cogl: an actor that keeps its colour and whether it shows, a colour
// that is its own text, and the colour effect that keeps its brightness; the stage is global.
class Actor {
    constructor(properties) {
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

    destroy() {
        globalThis.global.stage.children = globalThis.global.stage.children.filter(a => a !== this);
    }
}

const Color = {
    from_string(text) {
        return [true, text];
    },
};

class BrightnessContrastEffect {
    set_brightness_full(red, green, blue) {
        this.brightness = [red, green, blue];
    }
}

export default {Actor, Color, BrightnessContrastEffect};
