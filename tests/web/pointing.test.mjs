// How the page is turned and zoomed: one pointer's drag at a time, the
// left button's alone, going on outside the canvas and ending when that
// button is let go or the page is hidden; the arrow keys; 0, Home and the
// reset button; the wheel, a pinch and the + and - keys, within limits.
import assert from "node:assert/strict";
import { test } from "node:test";
import { drag, hide, mouse, open, openMug, screenshot, settled, touch, type, wheel } from "./browsers.mjs";
import { decode } from "./pictures.mjs";
import { ADDRESSES, ENGINES, TEXTS, TURNING, mugTab, served, tab } from "./suite.mjs";

const server = await served();
const SMALLEST = server.url + "#" + ADDRESSES[TEXTS.SMALLEST];
const picture = async (opened) => decode(await screenshot(opened));
const address = (opened) => opened.evaluate(() => location.hash);

test("a hidden page ends the drag", async (t) => {
    const opened = await mugTab(t, "chrome", server);
    await mouse(opened, [["down", 100, 100], ["move", 110, 100]]);
    await settled(opened);
    const shown = await hide(opened);
    await mouse(opened, [["move", 140, 100]]);
    await shown();
    await mouse(opened, [["move", 170, 100], ["up", 170, 100]]);
    await settled(opened);
    const hidden = await picture(opened);
    await openMug(opened, SMALLEST);
    await drag(opened, [[100, 100], [110, 100]]);
    assert.ok(hidden.same(await picture(opened)), "the drag went on while the page was hidden, or after");
});

test("one pointer and the left button alone turn it also outside the canvas", async (t) => {
    // A second finger makes the first's drag a pinch, which turns nothing
    // (what it zooms is the zoom's case).
    const opened = await mugTab(t, "chrome", server);
    await touch(opened, [[[200, 250]], [[200, 250], [300, 250]], [[196, 250], [304, 250]], [[192, 250], [308, 250]],
                         []]);
    await settled(opened);
    assert.match(await address(opened), new RegExp(`^#${ADDRESSES[TEXTS.SMALLEST]}&zoom=[\\d.]+$`),
                 "two fingers turned the mug");
    // The right and middle buttons turn nothing, and do not end or start
    // again the left button's drag.
    await openMug(opened, SMALLEST);
    const first = await picture(opened);
    await mouse(opened, [["down", 100, 100, "right"], ["move", 200, 150], ["up", 200, 150, "right"],
                         ["down", 200, 150, "middle"], ["move", 100, 50], ["up", 100, 50, "middle"]]);
    await settled(opened);
    assert.ok((await picture(opened)).same(first), "another button turned the mug");
    await openMug(opened, SMALLEST);
    await mouse(opened, [["down", 100, 100], ["move", 150, 100], ["down", 150, 100, "right"], ["move", 180, 100],
                         ["up", 180, 100, "right"], ["move", 200, 100], ["up", 200, 100]]);
    await settled(opened);
    const chorded = await picture(opened);
    await openMug(opened, SMALLEST);
    await drag(opened, [[100, 100], [200, 100]]);
    assert.ok(chorded.same(await picture(opened)), "another button changed the drag");
    // A drag that leaves the canvas goes on, and its release out there ends
    // it: 550 pixels to the right, and then a move back over the canvas with
    // no button turns nothing; as two drags of 490 and 60.
    for (const kind of ENGINES) {
        const each = await mugTab(t, kind, server);
        await mouse(each, [["down", 50, 100], ["move", 300, 100], ["move", 600, 100], ["up", 600, 100],
                           ["move", 200, 200]]);
        await settled(each);
        const outside = await picture(each);
        await openMug(each, SMALLEST);
        await drag(each, [[10, 100], [500, 100]]);
        await drag(each, [[100, 100], [160, 100]]);
        assert.ok(outside.same(await picture(each)), `${kind}: the drag outside the canvas turned it otherwise`);
    }
});

test("the drag ends when the left button is let go whatever else is held", async (t) => {
    for (const kind of ENGINES) {
        const opened = await mugTab(t, kind, server);
        await mouse(opened, [["down", 100, 100], ["move", 150, 100], ["down", 150, 100, "middle"], ["up", 150, 100],
                             ["move", 210, 100], ["up", 210, 100, "middle"]]);
        await settled(opened);
        const letGo = await picture(opened);
        await openMug(opened, SMALLEST);
        await drag(opened, [[100, 100], [150, 100]]);
        assert.ok(letGo.same(await picture(opened)), `${kind}: the drag went on after the left button was let go`);
    }
});

test("the arrow keys turn it as a drag of five pixels once it has the focus", async (t) => {
    const opened = await tab(t, "chrome");
    await open(opened, server.url);
    for (const answer of ["1", "4", "12"])
        await type(opened, answer);
    await opened.waitForFunction(() => window.vessora.frames > 0);
    assert.equal(await opened.evaluate(() => document.activeElement.id), "view");
    for (const key of ["ArrowRight", "ArrowRight", "ArrowDown"])
        await opened.keyboard.press(key);
    await settled(opened);
    const keys = await picture(opened);
    for (const key of ["ArrowLeft", "ArrowLeft", "ArrowUp"])
        await opened.keyboard.press(key);
    await settled(opened);
    const back = await picture(opened);
    await openMug(opened, SMALLEST);
    assert.ok(back.same(await picture(opened)), "the keys the other way turn it back");
    await drag(opened, [[100, 100], [110, 105]]);
    assert.ok(keys.same(await picture(opened)), "two keys right and one down: 10 and 5 pixels");
});

test("0 home and the reset button bring back the first view", async (t) => {
    const opened = await mugTab(t, "chrome", server);
    const first = await picture(opened);
    const resets = { 0: () => opened.keyboard.press("0"), home: () => opened.keyboard.press("Home"),
                     button: () => opened.click("#reset") };
    for (const [name, reset] of Object.entries(resets)) {
        await drag(opened, TURNING);
        await opened.keyboard.press("+");
        await settled(opened);
        assert.ok(!(await picture(opened)).same(first), `${name}: the drag turned nothing`);
        await reset();
        await settled(opened);
        assert.ok((await picture(opened)).same(first), `${name}: not the first view`);
    }
});

test("the wheel a pinch and the plus and minus keys zoom within limits and never turn it", async (t) => {
    const zoom = (hash) => Number(hash.match(/&zoom=([\d.]+)/)[1]);
    const press = async (opened, key, times = 1) => {
        for (let i = 0; i < times; ++i)
            await opened.keyboard.press(key);
    };
    for (const kind of ENGINES) {
        const opened = await mugTab(t, kind, server, TEXTS.SHOWN);
        await wheel(opened, -100);
        const wheeled = zoom(await address(opened));
        assert.ok(wheeled > 1, `${kind}: the wheel zoomed nothing in`);
        await press(opened, "-");
        assert.ok(Math.abs(zoom(await address(opened)) - wheeled / 1.25) < 1e-5, `${kind}: - is a step of 1.25`);
        await press(opened, "+", 12);
        assert.equal(zoom(await address(opened)), 3, `${kind}: the nearest`);
        await press(opened, "-", 12);
        assert.equal(zoom(await address(opened)), 0.5, `${kind}: the farthest`);
    }
    // The first finger moves before the second comes: its turn is undone,
    // and the two fingers' spread zooms, 200 pixels apart from 100.
    const opened = await mugTab(t, "chrome", server, TEXTS.SHOWN);
    await touch(opened, [[[200, 256]], [[230, 256]], [[230, 256], [330, 256]], [[180, 256], [380, 256]], []]);
    await settled(opened);
    assert.equal(await address(opened), "#" + ADDRESSES[TEXTS.SHOWN] + "&zoom=2");
    const pinched = await picture(opened);
    await openMug(opened, server.url + "#" + ADDRESSES[TEXTS.SHOWN] + "&zoom=2");
    assert.ok(pinched.same(await picture(opened)), "the pinch turned it");
});
