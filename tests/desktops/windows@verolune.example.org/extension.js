// For the desktop tests only: the shell's own view of its windows, which
// org.gnome.Shell.Introspect does not give (stacking, transient parents).
const { Gio, Meta, Shell } = imports.gi;
const Main = imports.ui.main;

const INTERFACE = `<node>
  <interface name="org.example.Verolune.Windows">
    <method name="List"><arg type="s" direction="out" name="windows"/></method>
  </interface>
</node>`;

class Windows {
    List() {
        const tracker = Shell.WindowTracker.get_default();
        const windows = global.display.sort_windows_by_stacking(global.display.list_all_windows());
        return JSON.stringify(windows.map(window => {
            const frame = window.get_frame_rect(), buffer = window.get_buffer_rect();
            const parent = window.get_transient_for();
            const app = tracker.get_window_app(window);
            return {
                id: String(window.get_id()), caption: window.get_title(), class: window.get_wm_class() || '',
                app: app ? app.get_id().replace(/\.desktop$/, '') : '', icon: !!(app && app.get_icon()),
                frame: [frame.x, frame.y, frame.width, frame.height], buffer: [buffer.width, buffer.height],
                parent: parent ? parent.get_title() : null, modal: window.get_window_type() === Meta.WindowType.MODAL_DIALOG,
                keepAbove: window.is_above(), active: window.has_focus(),
                x11: window.get_client_type() === Meta.WindowClientType.X11,
            };
        }));
    }
}

let exported = null;

function init() {
}

function enable() {
    exported = Gio.DBusExportedObject.wrapJSObject(INTERFACE, new Windows());
    exported.export(Gio.DBus.session, '/org/example/Verolune/Windows');
    // The nested shell starts in the overview, which would cover the windows.
    if (Main.layoutManager._startingUp)
        Main.layoutManager.connect('startup-complete', () => Main.overview.hide());
    else
        Main.overview.hide();
}

function disable() {
    exported.unexport();
    exported = null;
}
