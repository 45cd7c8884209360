// Stands in for GNOME Shell's ui/main.js: two monitors side by side, and their change signal.
export const layoutManager = {
    monitors: [
        {x: 0, y: 0, width: 1440, height: 900},
        {x: 1440, y: 0, width: 1024, height: 768},
    ],
    handlers: new Map(),
    connect(signal, handler) {
        this.handlers.set(signal, handler);
        return 1;
    },
    disconnect(_id) {
        this.handlers.clear();
    },
};
