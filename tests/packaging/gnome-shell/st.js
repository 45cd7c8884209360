// Stands in for St: a widget that keeps its style and whether it shows; the stage is global.
class Widget {
    constructor(properties) {
        Object.assign(this, properties);
        this.style = '';
        this.visible = true;
        this.destroyed = false;
    }

    show() {
        this.visible = true;
    }

    hide() {
        this.visible = false;
    }

    destroy() {
        this.destroyed = true;
        globalThis.global.stage.children = globalThis.global.stage.children.filter(a => a !== this);
    }
}

export default {Widget};
