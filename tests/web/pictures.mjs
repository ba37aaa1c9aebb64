// Pictures as RGB images, read from the PNG files that browsers and the
// suite's references are, and how far one strays from another: the same
// measures as the desktop's tests take (tests/support/pictures.py).
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { inflateSync } from "node:zlib";

export class Image {
    constructor(width, height, rgb) {
        Object.assign(this, { width, height, rgb });
    }

    // Whether every pixel is the other's.
    same(other) {
        return this.width === other.width && this.height === other.height && this.rgb.equals(other.rgb);
    }

    // How many pixels differ by more than tolerance in some channel.
    differing(other, tolerance = 20) {
        sameSize(this, other);
        const a = this.rgb, b = other.rgb;
        let n = 0;
        for (let i = 0; i < a.length; i += 3) {
            if (Math.abs(a[i] - b[i]) > tolerance || Math.abs(a[i + 1] - b[i + 1]) > tolerance ||
                Math.abs(a[i + 2] - b[i + 2]) > tolerance)
                ++n;
        }
        return n;
    }

    // How many pixels differ from the reference by more than levels in some
    // channel where the reference is flat: where every pixel of the 3 x 3
    // square about it lies within spread of it (away from edges and seams,
    // where rasterisers may differ, even between dark parts).
    offAwayFromEdges(reference, levels = 2, spread = 2) {
        sameSize(this, reference);
        const a = this.rgb, b = reference.rgb, w = this.width;
        let off = 0;
        for (let i = 0; i < a.length; i += 3) {
            if (Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2])) <= levels)
                continue;
            const x = (i / 3) % w, y = Math.floor(i / 3 / w);
            if (x === 0 || y === 0 || x === w - 1 || y === this.height - 1)
                continue;
            let flat = true;
            for (let dy = -1; dy <= 1 && flat; ++dy) {
                for (let dx = -1; dx <= 1 && flat; ++dx) {
                    const j = 3 * ((y + dy) * w + x + dx);
                    for (let c = 0; c < 3; ++c)
                        flat &&= Math.abs(b[j + c] - b[i + c]) <= spread;
                }
            }
            off += flat;
        }
        return off;
    }

    // This picture at size pixels square, each pixel the mean of those it
    // covers (ImageMagick's box filter, as the desktop's tests scale).
    scaled(size) {
        const header = Buffer.from(`P6\n${this.width} ${this.height}\n255\n`);
        const png = execFileSync("convert", ["ppm:-", "-filter", "box", "-resize", `${size}x${size}!`, "png:-"],
                                 { input: Buffer.concat([header, this.rgb]), timeout: 30000 });
        return decode(png);
    }
}

function sameSize(a, b) {
    if (a.width !== b.width || a.height !== b.height)
        throw new Error(`pictures of different sizes: ${a.width}x${a.height} and ${b.width}x${b.height}`);
}

// The bytes of each colour type's pixel that this reader takes: RGB and
// RGBA, 8 bits a channel, as browsers and ImageMagick write them.
const CHANNELS = { 2: 3, 6: 4 };

// A PNG's pixels (8-bit RGB or RGBA, not interlaced), as RGB.
export function decode(png) {
    let at = 8, width, height, channels;
    const data = [];
    while (at < png.length) {
        const length = png.readUInt32BE(at), kind = png.toString("latin1", at + 4, at + 8);
        const body = png.subarray(at + 8, at + 8 + length);
        if (kind === "IHDR") {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            channels = CHANNELS[body[9]];
            if (body[8] !== 8 || !channels || body[12] !== 0)
                throw new Error(`a PNG this reader does not take: depth ${body[8]}, colour type ${body[9]}`);
        } else if (kind === "IDAT") {
            data.push(body);
        }
        at += 12 + length;
    }
    const raw = inflateSync(Buffer.concat(data)), stride = width * channels;
    const rgb = Buffer.alloc(width * height * 3), row = Buffer.alloc(stride), above = Buffer.alloc(stride);
    for (let y = 0; y < height; ++y) {
        const start = y * (stride + 1), filter = raw[start];
        for (let i = 0; i < stride; ++i) {
            const left = i >= channels ? row[i - channels] : 0, up = above[i];
            const upperLeft = i >= channels ? above[i - channels] : 0;
            row[i] = raw[start + 1 + i] + [0, left, up, (left + up) >> 1, paeth(left, up, upperLeft)][filter];
        }
        for (let x = 0; x < width; ++x)
            row.copy(rgb, 3 * (y * width + x), x * channels, x * channels + 3);
        row.copy(above);
    }
    return new Image(width, height, rgb);
}

function paeth(a, b, c) {
    const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

export function load(path) {
    return decode(readFileSync(path));
}
