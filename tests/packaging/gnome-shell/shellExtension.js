// Stands in for GNOME Shell's extensions/extension.js: the base class an extension exports.
export class Extension {
    constructor(metadata) {
        this.metadata = metadata;
    }
}
