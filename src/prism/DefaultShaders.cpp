/*
 * Holds one vertex shader and three fragment shaders as text, and hands them out in a map keyed by
 * file name. The vertex shader passes tcoord and color on as varyings, which the fragment shaders
 * declare under the same names and types; a rename has to be made in all four. The fragment
 * shaders differ in how they turn that colour into a pixel.
 */
#include "prism/DefaultShaders.h"

namespace prism {

namespace {

const char* const kVertex = R"(attribute vec3 vertexPosition;
attribute vec2 vertexTCoord;
attribute vec4 vertexColor;
attribute vec3 vertexNormal;

uniform mat4 projectionMatrix;
uniform mat4 modelViewMatrix;

varying vec2 tcoord;
varying vec4 color;

void main(void) {
    // Read the normal although nothing uses it: an attribute that nothing
    // reads may be removed by the compiler, and its location then reads -1.
    vec3 n = vertexNormal;
    gl_Position = projectionMatrix * modelViewMatrix * vec4(vertexPosition, 1.0);
    tcoord = vertexTCoord;
    color = vertexColor;
    gl_PointSize = 1.0;
}
)";

const char* const kPlain = R"(varying vec2 tcoord;
varying vec4 color;

void main(void) {
    gl_FragColor = color;
}
)";

const char* const kTextured = R"(uniform sampler2D tex0;

varying vec2 tcoord;
varying vec4 color;

void main(void) {
    vec4 texcolor = texture2D(tex0, tcoord);
    gl_FragColor = color * texcolor;
}
)";

const char* const kBitmapFont = R"(#define SUPERSAMPLE 1
#define OUTLINE 1
#define GLOW 1

uniform sampler2D tex0;

uniform float smoothness;
uniform float thickness;
uniform float outline;
uniform vec4 outline_color;
uniform float glow_amount;
uniform float glow_threshold;
uniform vec4 glow_color;

varying vec2 tcoord;
varying vec4 color;

float edge(float v, float w, float t) {
    return smoothstep(v - w, v + w, t);
}

float corner(vec2 at, float width) {
    return smoothstep(0.5 - width, 0.5 + width, texture2D(tex0, at).a);
}

void main(void) {
    float dist = texture2D(tex0, tcoord).a;
    float smoothamt = smoothness * fwidth(dist);
    float alpha = edge(1.0 - thickness, smoothamt, dist);

#if SUPERSAMPLE == 1
    // 0.25 / sqrt(2): a box a quarter pixel across, on the diagonal.
    vec2 offset = 0.1767766953 * (dFdx(tcoord) + dFdy(tcoord));
    float width = 0.5 * fwidth(dist);
    vec4 box = vec4(tcoord - offset, tcoord + offset);
    float total = corner(box.xy, width) + corner(box.zw, width) + corner(box.xw, width) + corner(box.zy, width);
    alpha = (alpha + 0.5 * total) / 3.0;
#endif

    vec4 result = vec4(color.rgb, color.a * alpha);

#if OUTLINE == 1
    if (outline > 0.0) {
        float o = 0.9 - outline * 0.9;
        float oa = edge(o, smoothamt, dist);
        result = mix(vec4(outline_color.rgb, outline_color.a * oa), result, alpha);
    }
#endif

#if GLOW == 1
    if (glow_amount > 0.0) {
        float g = 1.0 - glow_amount;
        float ga = edge(g, g * glow_threshold, dist);
        result = mix(vec4(glow_color.rgb, glow_color.a * ga), result, result.a);
    }
#endif

    gl_FragColor = result;
}
)";

}  // namespace

const std::map<std::string, std::string>& default_shader_sources() {
    static const std::map<std::string, std::string> sources = {
        {"default.vert.glsl", kVertex},
        {"default.frag.glsl", kPlain},
        {"default.frag.textured.glsl", kTextured},
        {"default.frag.bitmapfont.glsl", kBitmapFont},
    };
    return sources;
}

}  // namespace prism
