/*
 * Builds a GL program from two GLSL sources and feeds it uniform values. reload gathers the
 * sources, from the renderer's defaults or as text assets, and hands them to from_string, which
 * runs clear, compile for both stages and then link. The set_ methods go through store, which only
 * records a value with its kind and location; apply_uniforms later sends the records through push,
 * while the apply_ methods send one value through push at once. GL's uniform calls act on the
 * current program, so activate has to come before either way of sending.
 */
#include "prism/Shader.h"

#include "base/Numbers.h"
#include "kiln/assets/Assets.h"
#include "kiln/common/Error.h"
#include "kiln/common/buffers/TypedArray.h"
#include "kiln/gl/GL_FFI.h"
#include "prism/Color.h"
#include "prism/Matrix.h"
#include "prism/RenderState.h"
#include "prism/Renderer.h"
#include "prism/Texture.h"
#include "prism/Vector.h"
#include "prism/utils/Rendering.h"
#include "zoro_support/resource/AssetResource.h"

namespace prism {

using GL = kiln::modules::opengl::native::GL_FFI;
using base::Dynamic;
using kiln::modules::opengl::native::GLPO;

// The numbers the header gives without the GL binding's header.
static_assert(Shader::VERTEX_SHADER == GL::VERTEX_SHADER && Shader::FRAGMENT_SHADER == GL::FRAGMENT_SHADER);

namespace {

// Asked of GL after compiling and after linking; an answer of 0 means the step failed.
constexpr int COMPILE_STATUS = 35713;
constexpr int LINK_STATUS = 35714;

// Strips spaces and the control characters 9 to 13 (tab, line feed, vertical tab, form feed,
// carriage return) from both ends. A string of blanks only gives an empty one, since e stops at b.
std::string trim(const std::string& s) {
    auto blank = [](char c) { return c == ' ' || (c >= 9 && c <= 13); };
    std::size_t b = 0, e = s.size();
    while (b < e && blank(s[b])) ++b;
    while (e > b && blank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Takes the constructor's own parameter by reference: whatever is not a map becomes an empty one
// before the base class is built, so the constructor body can go on to read its ids from a map.
Dynamic shader_options(Dynamic& options) {
    if (!options.is_map()) options = Dynamic::map();
    options.set("resource_type", zoro::resource::ResourceType::shader);
    return options;
}

}  // namespace

const base::Reflection& Shader::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("Shader", &zoro::resource::Resource::static_reflection());
        r.field("log", &Shader::log).field("vert_id", &Shader::vert_id).field("frag_id", &Shader::frag_id);
        return r;
    }();
    return r;
}

// An id that is absent or not a string becomes the empty string. No GL call happens here; the
// program comes with from_string or reload.
Shader::Shader(Dynamic options) : Resource(shader_options(options)) {
    frag_id = options.get("frag_id").is_string() ? options.get("frag_id").as_string() : std::string();
    vert_id = options.get("vert_id").is_string() ? options.get("vert_id").as_string() : std::string();
}

// Without a program this changes nothing, so whatever program was current stays current. The
// switch goes through the render state where there is one, because a direct GL call would leave
// its cached program out of step.
void Shader::activate() {
    if (!program) return;
    if (RenderState* state = utils::Rendering::state())
        state->useProgram(program);
    else
        GL::useProgram(program);
}

void Shader::deactivate() {
    if (RenderState* state = utils::Rendering::state())
        state->useProgram(nullptr);
    else
        GL::useProgram(nullptr);
}

// Compiles and links a second program from the same sources, so the copy shares no GL object with
// this shader. The uniform values are not carried over.
std::shared_ptr<Shader> Shader::clone(const std::string& new_id) {
    auto copy = Resource::make<Shader>(Dynamic::map({{"id", new_id}, {"frag_id", frag_id}, {"vert_id", vert_id}}));
    copy->from_string(vert_source.value_or(""), frag_source.value_or(""));
    return copy;
}

// The location is looked up once, when a name is first stored, so uniforms are to be set after the
// program is linked. Storing the name again replaces the value alone: its kind and location stay
// those of the first call.
void Shader::store(const std::string& name, Dynamic value, int type) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) {
        it->second.value = std::move(value);
        return;
    }
    uniforms.emplace(name, Uniform{name, std::move(value), type, location(name)});
}

void Shader::set_int(const std::string& name, int v) { store(name, v, Int); }
void Shader::set_float(const std::string& name, double v) { store(name, v, Float); }
// The record holds the caller's object, so a change made to that object later is sent by the next
// apply_uniforms without another call here.
void Shader::set_vector2(const std::string& name, const std::shared_ptr<Vector>& v) { store(name, Dynamic(v), Vec2); }
void Shader::set_vector3(const std::string& name, const std::shared_ptr<Vector>& v) { store(name, Dynamic(v), Vec3); }
void Shader::set_vector4(const std::string& name, const std::shared_ptr<Vector>& v) { store(name, Dynamic(v), Vec4); }
void Shader::set_matrix4(const std::string& name, const std::shared_ptr<Matrix>& m) { store(name, Dynamic(m), Mat4); }
void Shader::set_color(const std::string& name, const std::shared_ptr<Color>& c) { store(name, Dynamic(c), Col); }
void Shader::set_texture(const std::string& name, const std::shared_ptr<Texture>& t) {
    store(name, Dynamic(t), Tex);
    uniform_textures[name] = t;
}

std::string Shader::format_log(const std::string& text) {
    std::string out;
    std::size_t start = 0;
    // The test includes start == size, where substr still gives a valid empty string. For " a\n\n
    // b " (size 7) the pieces are " a", an empty one that is dropped, and " b "; start then
    // becomes 8 and the loop ends with "\t\ta\n\t\tb".
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = trim(text.substr(start, end - start));
        if (!line.empty()) {
            if (!out.empty()) out += "\n";
            out += "\t\t" + line;
        }
        start = end + 1;
    }
    return out;
}

Shader::GLShader Shader::compile(int stage, const std::string& source) {
    GLShader handle = GL::createShader(stage);
    GL::shaderSource(handle, source);
    GL::compileShader(handle);
    const std::string info = GL::getShaderInfoLog(handle).value_or("");
    std::string report;
    if (!info.empty()) {
        const bool frag = stage == FRAGMENT_SHADER;
        report = "\n\t// start -- (" + std::string(frag ? "frag" : "vert") + " / " + (frag ? frag_id : vert_id) +
                 ") compile log -- \n" + format_log(info) + "\n\t// end --\n";
    }
    // A stage that compiled returns here, so only failures write to the log.
    if (GL::getShaderParameter(handle, COMPILE_STATUS) != 0) return handle;
    add_log("\tFailed to compile shader `" + id + "`:\n");
    add_log(info.empty() ? format_log(info) : report);
    // The failed GL shader is deleted here because the caller receives null and would have no
    // handle left to delete it by.
    GL::deleteShader(handle);
    return nullptr;
}

void Shader::link() {
    program = GL::createProgram();
    GL::attachShader(program, vert_shader);
    GL::attachShader(program, frag_shader);
    // Attribute bindings take effect only at the next link, so these four calls must stay ahead of
    // linkProgram. Vertex data is supplied by these fixed numbers.
    GL::bindAttribLocation(program, vert_attribute, "vertexPosition");
    GL::bindAttribLocation(program, tcoord_attribute, "vertexTCoord");
    GL::bindAttribLocation(program, color_attribute, "vertexColor");
    GL::bindAttribLocation(program, normal_attribute, "vertexNormal");
    GL::linkProgram(program);
    if (GL::getProgramParameter(program, LINK_STATUS) == 0) {
        add_log("\tFailed to link shader program:");
        add_log(format_log(GL::getProgramInfoLog(program).value_or("")));
        GL::deleteProgram(program);
        // With a null program, activate does nothing and location answers null.
        program = nullptr;
        return;
    }
    // A successful link leaves the new program current.
    activate();
    projectionmatrix_attribute = location("projectionMatrix");
    modelviewmatrix_attribute = location("modelViewMatrix");
    for (int i = 0; i < 8; ++i) tex_attributes[static_cast<std::size_t>(i)] = location("tex" + std::to_string(i));
}

// The arguments must not refer to this shader's own vert_source or frag_source: clear empties
// those before they are copied. reload passes the results of value_or, which are copies.
bool Shader::from_string(const std::string& vert, const std::string& frag) {
    clear();
    vert_source = vert;
    frag_source = frag;
    vert_shader = compile(VERTEX_SHADER, vert);
    frag_shader = compile(FRAGMENT_SHADER, frag);
    // Checked only after both stages were compiled, so the log holds the errors of both when both
    // fail.
    if (!vert_shader || !frag_shader) return false;
    link();
    return program != nullptr;
}

Dynamic Shader::location(const std::string& name) {
    // Without a program there is no location to find; the record then stays
    // silent rather than writing into whatever uniform sits at location 0.
    if (!program) return nullptr;
    Dynamic l = GL::getUniformLocation(program, name);
    // GL answers -1 for a name that is no active uniform, which includes one the GLSL compiler
    // removed as unused. It is turned into null here, the one mark that push and apply_uniforms
    // test for.
    if (!l.is_number() || l.as_float() < 0) return nullptr;
    return l;
}

// The samplers get their default units first and the stored uniforms follow. A texture stored
// under "tex0" therefore replaces unit 0 with its own slot.
void Shader::apply_uniforms() {
    for (int i = 0; i < 8; ++i) {
        const Dynamic& l = tex_attributes[static_cast<std::size_t>(i)];
        if (!l.is_nothing()) GL::uniform1i(l, i);
    }
    for (const auto& [name, u] : uniforms) push(u);
}

// A number kind whose value is not a number is sent as 0. For the object kinds, a value that is
// not of the expected class sends nothing, and the uniform keeps what GL already holds.
void Shader::push(const Uniform& u) {
    // A name the program does not have is skipped: passed on, it would reach
    // GL as location 0 and overwrite another uniform.
    if (u.location.is_nothing()) return;
    const Dynamic& l = u.location;
    switch (u.type) {
        case Int: GL::uniform1i(l, u.value.is_number() ? base::to_int(u.value.as_float()) : 0); break;
        case Float: GL::uniform1f(l, u.value.is_number() ? u.value.as_float() : 0); break;
        case Vec2:
            if (auto v = u.value.as<Vector>()) GL::uniform2f(l, v->x, v->y);
            break;
        case Vec3:
            if (auto v = u.value.as<Vector>()) GL::uniform3f(l, v->x, v->y, v->z);
            break;
        case Vec4:
            if (auto v = u.value.as<Vector>()) GL::uniform4f(l, v->x, v->y, v->z, v->w);
            break;
        case Mat4:
            if (auto m = u.value.as<Matrix>()) {
                // The elements are doubles while GL reads 32-bit floats, hence the converted copy.
                // The false below means no transposing, so the elements must already be in GL's
                // column-major order.
                kiln::api::buffers::Float32Array floats(
                    std::span<const double>(m->elements.data(), m->elements.size()));
                GL::uniformMatrix4fv(l, false, floats.view());
            }
            break;
        case Col:
            if (auto c = u.value.as<Color>()) GL::uniform4f(l, c->r, c->g, c->b, c->a);
            break;
        case Tex:
            if (auto t = u.value.as<Texture>()) {
                // A sampler uniform holds the number of a texture unit, not a texture, so the slot
                // is what is sent.
                GL::uniform1i(l, t->slot);
                t->bind();
            }
            break;
        default: break;
    }
}

// These build a temporary record with an empty name, which push does not read. A null location is
// skipped there, so the result of location can be passed on unchecked.
void Shader::apply_int(const Dynamic& location, int value) { push({"", Dynamic(value), Int, location}); }
void Shader::apply_float(const Dynamic& location, double value) { push({"", Dynamic(value), Float, location}); }
void Shader::apply_vec2(const Dynamic& location, const std::shared_ptr<Vector>& v) {
    push({"", Dynamic(v), Vec2, location});
}
void Shader::apply_vec3(const Dynamic& location, const std::shared_ptr<Vector>& v) {
    push({"", Dynamic(v), Vec3, location});
}
void Shader::apply_vec4(const Dynamic& location, const std::shared_ptr<Vector>& v) {
    push({"", Dynamic(v), Vec4, location});
}
void Shader::apply_mat4(const Dynamic& location, const std::shared_ptr<Matrix>& m) {
    push({"", Dynamic(m), Mat4, location});
}
void Shader::apply_color(const Dynamic& location, const std::shared_ptr<Color>& c) {
    push({"", Dynamic(c), Col, location});
}
void Shader::apply_texture(const Dynamic& location, const std::shared_ptr<Texture>& t) {
    push({"", Dynamic(t), Tex, location});
}

// The handles stay set after their objects are deleted, so the invalidated test keeps a second
// call from deleting them again. Emptying the sources matters to reload, which loads only a source
// that has no value.
void Shader::clear() {
    if (vert_shader && !vert_shader->get_invalidated()) GL::deleteShader(vert_shader);
    if (frag_shader && !frag_shader->get_invalidated()) GL::deleteShader(frag_shader);
    if (program && !program->get_invalidated()) GL::deleteProgram(program);
    vert_source.reset();
    frag_source.reset();
}

kiln::api::PromisePtr Shader::reload() {
    clear();
    // The callbacks below capture this shared pointer, which keeps the shader alive until the
    // loads have finished.
    auto me = std::static_pointer_cast<Shader>(self());
    return kiln::api::Promise::create([me](const kiln::api::Reaction& resolve, const kiln::api::Reaction& reject) {
        me->set_state(zoro::resource::ResourceState::loading);
        auto fail = [me, reject](const std::string& message) {
            me->set_state(zoro::resource::ResourceState::failed);
            reject(kiln::api::error_value(kiln::types::Error::error(message)));
        };
        // Filled in before load runs, which then skips these sources. "textured" is built in for
        // the fragment stage only; as a vertex id it is loaded as an asset. Without a renderer
        // every id goes to the assets.
        if (const auto& r = prism::Shared::renderer) {
            if (me->frag_id == "textured")
                me->frag_source = r->shaders.textured.frag;
            else if (me->frag_id == "default")
                me->frag_source = r->shaders.plain.frag;
            if (me->vert_id == "default") me->vert_source = r->shaders.plain.vert;
        }
        // The resolved entry keeps the list from being empty: with frag_id "textured" and vert_id
        // "default" both load calls return early and it is the only one.
        std::vector<kiln::api::PromisePtr> loads = {kiln::api::Promise::resolve(true)};
        kiln::system::assets::Assets* assets = zoro::resource::engine_assets();
        auto load = [&](const std::string& asset_id, std::optional<std::string> Shader::*into) {
            if ((*me).*into) return;
            if (!assets) {
                loads.push_back(kiln::api::Promise::reject(
                    kiln::api::error_value(kiln::types::Error::error("no asset system for " + asset_id))));
                return;
            }
            // This callback can run after load and its references are gone, so it captures me and
            // the member pointer by value.
            loads.push_back(kiln::system::assets::AssetText::load(assets, asset_id)->then([me, into](const Dynamic& v) {
                if (auto text = v.as<kiln::system::assets::AssetText>()) (*me).*into = text->text;
            }));
        };
        load(me->frag_id, &Shader::frag_source);
        load(me->vert_id, &Shader::vert_source);
        // Compiling waits until both sources have arrived. A failed load ends in the second
        // callback with its reason, a failed build in the first with the collected log.
        kiln::api::Promise::all(loads)->then(
            [me, resolve, fail](const Dynamic&) {
                if (me->from_string(me->vert_source.value_or(""), me->frag_source.value_or(""))) {
                    me->set_state(zoro::resource::ResourceState::loaded);
                    resolve(Dynamic(me));
                } else {
                    fail("`" + me->id + "` failed to create :\n\n" + me->log);
                }
            },
            [me, fail](const Dynamic& why) {
                fail("`" + me->id + "` failed to create :\n\t\t" + kiln::api::text_of(why) + "\n");
            });
    });
}

std::string Shader::toString() const { return "Shader(" + id + ") vert:" + vert_id + " / frag: " + frag_id; }

}  // namespace prism
