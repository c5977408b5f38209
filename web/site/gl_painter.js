// The picture drawn by the graphics card where the browser has a real one: the frame's colour
// indices and colours as two textures, and one shader that looks each colour up and scales the
// picture sharp (a whole-number enlargement, then a smooth scale to the canvas), as the
// machine's painter does on the processor.
import { kSoftwareRenderers } from './facts.js';

const kVertexShader = `#version 300 es
void main() {
  // One triangle that covers the canvas.
  vec2 corner = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1)) - 1.0;
  gl_Position = vec4(corner, 0.0, 1.0);
}`;

const kFragmentShader = `#version 300 es
precision highp float;
precision highp int;
uniform highp usampler2D indices;
uniform sampler2D colours;
uniform ivec4 place;  // x, y from the top, width, height
uniform ivec2 prescale;
uniform ivec2 screen;
uniform int canvasHeight;
out vec4 colour;

// Where output pixel i of n samples the picture: picture pixels first and second, and the share
// of second.
vec3 tap(float i, float n, float size, float enlarge) {
  float enlarged = size * enlarge;
  float u = clamp((i + 0.5) * enlarged / n - 0.5, 0.0, enlarged - 1.0);
  float left = floor(u);
  float right = min(left + 1.0, enlarged - 1.0);
  return vec3(floor(left / enlarge), floor(right / enlarge), u - left);
}

vec3 at(float column, float row) {
  uint index = texelFetch(indices, ivec2(int(column), int(row)), 0).r;
  return texelFetch(colours, ivec2(int(index), 0), 0).rgb;
}

void main() {
  ivec2 pixel = ivec2(int(gl_FragCoord.x), canvasHeight - 1 - int(gl_FragCoord.y)) - place.xy;
  if (any(lessThan(pixel, ivec2(0))) || any(greaterThanEqual(pixel, place.zw))) {
    colour = vec4(0.0, 0.0, 0.0, 1.0);
    return;
  }
  vec3 across = tap(float(pixel.x), float(place.z), float(screen.x), float(prescale.x));
  vec3 down = tap(float(pixel.y), float(place.w), float(screen.y), float(prescale.y));
  vec3 top = mix(at(across.x, down.x), at(across.y, down.x), across.z);
  vec3 bottom = mix(at(across.x, down.y), at(across.y, down.y), across.z);
  colour = vec4(mix(top, bottom, down.z), 1.0);
}`;

// Renderers that are the processor in disguise: drawing there costs more than the painter.
const isSoftware = (name) =>
  kSoftwareRenderers.some((part) => name.toLowerCase().includes(part));

function rendererName(gl) {
  const info = gl.getExtension('WEBGL_debug_renderer_info');
  return String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
}

// Asked on a canvas of its own: a canvas that has given a WebGL context can give no other.
function hasRealGpu() {
  const gl = document.createElement('canvas').getContext('webgl2',
    { failIfMajorPerformanceCaveat: true });
  if (!gl) return false;
  const real = !isSoftware(rendererName(gl));
  gl.getExtension('WEBGL_lose_context')?.loseContext();
  return real;
}

function compile(gl, type, source) {
  const shader = gl.createShader(type);
  gl.shaderSource(shader, source);
  gl.compileShader(shader);
  return shader;
}

export class GlPainter {
  // A painter on the canvas, or null where the browser has no real graphics card (or no WebGL
  // 2). anyRenderer: a software one too, with the picture kept for reading back (for tests).
  static create(canvas, { anyRenderer = false } = {}) {
    if (!anyRenderer && !hasRealGpu()) return null;
    const gl = canvas.getContext('webgl2', {
      alpha: false, antialias: false, depth: false, stencil: false, premultipliedAlpha: false,
      preserveDrawingBuffer: anyRenderer, failIfMajorPerformanceCaveat: !anyRenderer,
    });
    if (!gl) return null;
    const program = gl.createProgram();
    gl.attachShader(program, compile(gl, gl.VERTEX_SHADER, kVertexShader));
    gl.attachShader(program, compile(gl, gl.FRAGMENT_SHADER, kFragmentShader));
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) return null;
    return new GlPainter(gl, program);
  }

  constructor(gl, program) {
    this.gl = gl;
    this.program = program;
    this.screen = null;  // the index texture's size, once made
    gl.useProgram(program);
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
    this.indices = this.texture(0);
    this.colours = this.texture(1);
    gl.uniform1i(gl.getUniformLocation(program, 'indices'), 0);
    gl.uniform1i(gl.getUniformLocation(program, 'colours'), 1);
    this.uniforms = Object.fromEntries(['place', 'prescale', 'screen', 'canvasHeight']
      .map((name) => [name, gl.getUniformLocation(program, name)]));
  }

  texture(unit) {
    const gl = this.gl;
    const texture = gl.createTexture();
    gl.activeTexture(gl.TEXTURE0 + unit);
    gl.bindTexture(gl.TEXTURE_2D, texture);
    for (const parameter of [gl.TEXTURE_MIN_FILTER, gl.TEXTURE_MAG_FILTER]) {
      gl.texParameteri(gl.TEXTURE_2D, parameter, gl.NEAREST);
    }
    return texture;
  }

  get lost() {
    return this.gl.isContextLost();
  }

  // The pixels drawn into: the canvas's, or fewer where it is larger than the card allows.
  get size() {
    return { width: this.gl.drawingBufferWidth, height: this.gl.drawingBufferHeight };
  }

  // frame: { indices, colours } as Machine.shaderFrame gives them; screen: { width, height } of
  // the indices; place: where the picture goes, as Machine.place gives it.
  draw(frame, screen, place, width, height) {
    const gl = this.gl;
    gl.activeTexture(gl.TEXTURE0);
    if (this.screen === null || this.screen.width !== screen.width ||
        this.screen.height !== screen.height) {
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.R8UI, screen.width, screen.height, 0, gl.RED_INTEGER,
        gl.UNSIGNED_BYTE, frame.indices);
      this.screen = screen;
    } else {
      gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, screen.width, screen.height, gl.RED_INTEGER,
        gl.UNSIGNED_BYTE, frame.indices);
    }
    gl.activeTexture(gl.TEXTURE1);
    // One texel a colour: the palette's size is the module's, four bytes each.
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, frame.colours.length / 4, 1, 0, gl.RGBA,
      gl.UNSIGNED_BYTE, frame.colours);
    const u = this.uniforms;
    gl.uniform4i(u.place, place.x, place.y, place.width, place.height);
    gl.uniform2i(u.prescale, place.prescaleX, place.prescaleY);
    gl.uniform2i(u.screen, screen.width, screen.height);
    gl.uniform1i(u.canvasHeight, height);
    gl.viewport(0, 0, width, height);
    gl.drawArrays(gl.TRIANGLES, 0, 3);
  }
}
