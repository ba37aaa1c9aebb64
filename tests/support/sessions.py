"""What a user does with the viewer, as steps the tests, the tools and the
benchmarks share: the picture a drag leaves, and a whole session."""
from support.viewer import Viewer


def picture(answers, drag_up, **viewer_options):
    """What the viewer shows for these answers, after a drag upwards."""
    with Viewer(answers, **viewer_options) as viewer:
        if not drag_up:
            return viewer.first
        viewer.drag((256, 200 + drag_up), (256, 200))
        return viewer.wait_changed(viewer.first)


def whole_session(viewer, timeout=15):
    """Drag, hide and show, resize and close; returns the exit status.
    timeout bounds each wait for a frame and for the end."""
    viewer.drag((200, 200), (260, 230), (150, 120))
    viewer.wait_changed(viewer.first, timeout=timeout)
    viewer.xdotool("windowunmap", "--sync", viewer.window)
    viewer.xdotool("windowmap", "--sync", viewer.window)
    viewer.wait_drawn(timeout=timeout)
    viewer.xdotool("windowsize", "--sync", viewer.window, 700, 300)
    viewer.wait_drawn(timeout=timeout)
    status = viewer.close(timeout=timeout)
    viewer.stop()
    return status


def traced_session(answers, trace):
    """A whole session, traced into trace."""
    with Viewer(answers, trace_file=trace) as viewer:
        status = whole_session(viewer)
    assert status == 0, "status %d: %s" % (status, viewer.stderr)
