#pragma once
// A GLSL program with the values of its uniforms. Every shader binds
// "vertexPosition" to location 0, "vertexTCoord" to 1, "vertexColor" to 2 and
// "vertexNormal" to 3 before linking, and after linking looks up
// "projectionMatrix", "modelViewMatrix" and the samplers "tex0".."tex7"
// (sampler i reads texture unit i). Compile and link failures are collected as
// text in `log`; GL's error state is never read.
//
// A shader is a resource of the engine's cache (kind 7); make it with
// `zoro::resource::Resource::make<Shader>(options)`.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/Dynamic.h"
#include "base/Object.h"
#include "kiln/gl/GLObject.h"
#include "zoro_support/resource/Resource.h"

namespace prism {

class Color;
class Matrix;
class Texture;
class Vector;

class Shader final : public zoro::resource::Resource {
    BASE_REFLECTED(Shader)
public:
    using GLShader = kiln::modules::opengl::native::GLShader;
    using GLProgram = kiln::modules::opengl::native::GLProgram;

    // GL's VERTEX_SHADER and FRAGMENT_SHADER.
    static constexpr int VERTEX_SHADER = 0x8B31;
    static constexpr int FRAGMENT_SHADER = 0x8B30;

    // The uniform kinds, by the number each setter stores.
    enum UniformType : int { Int = 1, Float = 2, Vec2 = 3, Vec3 = 4, Vec4 = 5, Mat4 = 8, Col = 9, Tex = 10 };

    struct Uniform {
        std::string name;
        base::Dynamic value;  // a number, or the caller's Vector/Matrix/Color/Texture itself
        int type = 0;
        base::Dynamic location;  // null: the program has no such active uniform
    };

    // Options: id, system, vert_id, frag_id. Creates no GL object.
    explicit Shader(base::Dynamic options = {});

    std::string log;
    std::optional<std::string> vert_source;
    std::optional<std::string> frag_source;
    std::string vert_id;
    std::string frag_id;
    GLShader vert_shader;
    GLShader frag_shader;
    GLProgram program;
    int vert_attribute = 0;
    int tcoord_attribute = 1;
    int color_attribute = 2;
    int normal_attribute = 3;
    base::Dynamic projectionmatrix_attribute;
    base::Dynamic modelviewmatrix_attribute;
    std::array<base::Dynamic, 8> tex_attributes;  // tex0_attribute .. tex7_attribute
    std::map<std::string, Uniform> uniforms;
    std::map<std::string, std::shared_ptr<Texture>> uniform_textures;

    void activate();
    void deactivate();
    std::shared_ptr<Shader> clone(const std::string& new_id);

    void set_int(const std::string& name, int v);
    void set_float(const std::string& name, double v);
    void set_vector2(const std::string& name, const std::shared_ptr<Vector>& v);
    void set_vector3(const std::string& name, const std::shared_ptr<Vector>& v);
    void set_vector4(const std::string& name, const std::shared_ptr<Vector>& v);
    void set_matrix4(const std::string& name, const std::shared_ptr<Matrix>& m);
    void set_color(const std::string& name, const std::shared_ptr<Color>& c);
    void set_texture(const std::string& name, const std::shared_ptr<Texture>& t);

    // Drops blank lines, trims the others and indents them with two tabs.
    static std::string format_log(const std::string& text);
    // Null when the stage did not compile (its report is then in `log`).
    GLShader compile(int stage, const std::string& source);
    void link();
    bool from_string(const std::string& vert, const std::string& frag);
    // The program must be current.
    void apply_uniforms();
    base::Dynamic location(const std::string& name);
    void push(const Uniform& u);
    // Push one value to `location` at once, as the stored uniform of that kind
    // would be pushed; nothing is stored. The program must be current.
    void apply_int(const base::Dynamic& location, int value);
    void apply_float(const base::Dynamic& location, double value);
    void apply_vec2(const base::Dynamic& location, const std::shared_ptr<Vector>& v);
    void apply_vec3(const base::Dynamic& location, const std::shared_ptr<Vector>& v);
    void apply_vec4(const base::Dynamic& location, const std::shared_ptr<Vector>& v);
    void apply_mat4(const base::Dynamic& location, const std::shared_ptr<Matrix>& m);
    void apply_color(const base::Dynamic& location, const std::shared_ptr<Color>& c);
    void apply_texture(const base::Dynamic& location, const std::shared_ptr<Texture>& t);
    void add_log(const std::string& text) { log += text; }
    // Deletes the GL objects; the invalidated handles, uniforms and log stay.
    void clear() override;
    // Takes the built-in sources for the ids "default" and "textured" and
    // loads the others as text assets, then compiles and links.
    kiln::api::PromisePtr reload() override;
    std::string toString() const override;

private:
    void store(const std::string& name, base::Dynamic value, int type);
};

}  // namespace prism
