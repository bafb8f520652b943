/*
 * Creates, binds and deletes OpenGL objects, and ties each owned name to the context it came from.
 * SetContextGeneration records which context is current and whether it lives; handles and fences
 * copy that generation when made and compare it before they delete, so leftovers of an old context
 * are merely forgotten. Textures, framebuffers and programs build on Handle, and a failed build
 * logs an error and leaves the object invalid instead of throwing. GL calls act on the current
 * context and its bindings, so callers bind first: a vertex array and buffer before a layout, Use
 * before Set.
 */
#include "platform/render/detail/Gl.h"

#include "platform/core/Log.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

namespace platform::gl {

namespace {
// Compared for equality only, to tell names of the current context from those of an earlier one.
std::uint64_t g_generation = 0;
bool g_alive = false;
unsigned int g_framebuffer = 0;  // as bound through BindFramebuffer

// GL numbers most kinds of object separately, so buffer 3 and texture 3 can exist together and the
// kind must travel with the name.
void DeleteName(ObjectKind kind, unsigned int name) {
    switch (kind) {
        case ObjectKind::Buffer:
            glDeleteBuffers(1, &name);
            break;
        case ObjectKind::VertexArray:
            glDeleteVertexArrays(1, &name);
            break;
        case ObjectKind::Program:
            glDeleteProgram(name);
            break;
        case ObjectKind::Texture:
            glDeleteTextures(1, &name);
            break;
        case ObjectKind::Framebuffer:
            glDeleteFramebuffers(1, &name);
            break;
        case ObjectKind::Renderbuffer:
            glDeleteRenderbuffers(1, &name);
            break;
    }
}

// Returns 0 on failure, which GL never gives to a real shader. The caller owns a returned shader
// and has to delete it.
unsigned int CompileStage(std::string_view program, GLenum stage, std::string_view source) {
    unsigned int shader = glCreateShader(stage);
    const char* text = source.data();
    // A string_view need not end in a null character, so the length is passed explicitly.
    const GLint length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint logLength = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
        // The reported length includes the terminator and is 0 without a log; one zero byte then
        // keeps the text a valid empty string.
        std::string log(static_cast<std::size_t>(logLength > 0 ? logLength : 1), '\0');
        glGetShaderInfoLog(shader, logLength, nullptr, log.data());
        Log::Error("Shader '{}' {} stage failed to compile: {}", program,
                   stage == GL_VERTEX_SHADER ? "vertex" : "fragment", log.c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
}  // namespace

std::uint64_t ContextGeneration() {
    return g_generation;
}
void SetContextGeneration(std::uint64_t generation, bool alive) {
    g_generation = generation;
    g_alive = alive;
    // A new context starts with the window's framebuffer bound, so the remembered name starts over
    // too.
    g_framebuffer = 0;
}
bool ContextAlive() {
    return g_alive;
}

// With an array buffer bound, GL takes the pointer argument as a byte offset. For a stride of 32,
// firstRecord 3 and an attribute offset of 12, it is 3 * 32 + 12 = 108.
void PointVertexLayout(const VertexLayout& layout, std::size_t firstRecord) {
    const std::size_t base = firstRecord * layout.Stride;
    for (const VertexAttribute& a : layout.Attributes)
        glVertexAttribPointer(a.Location, a.Components,
                              a.Type == AttributeType::Float ? GL_FLOAT : GL_UNSIGNED_BYTE,
                              a.Normalized ? GL_TRUE : GL_FALSE, static_cast<GLsizei>(layout.Stride),
                              reinterpret_cast<const void*>(base + a.Offset));
}

void ApplyVertexLayout(const VertexLayout& layout, std::size_t firstRecord) {
    for (const VertexAttribute& a : layout.Attributes) {
        glEnableVertexAttribArray(a.Location);
        // A divisor of 0 is the default in a fresh vertex array, so only per-instance layouts set
        // it.
        if (layout.Divisor != 0) glVertexAttribDivisor(a.Location, layout.Divisor);
    }
    PointVertexLayout(layout, firstRecord);
}

void Finish() {
    if (g_alive) glFinish();
}

void BindFramebuffer(unsigned int name) {
    glBindFramebuffer(GL_FRAMEBUFFER, name);
    g_framebuffer = name;
}

unsigned int BoundFramebuffer() {
    return g_framebuffer;
}

Fence::~Fence() {
    Release();
}

void Fence::Release() {
    // A sync of a context that is gone went with it.
    if (_sync && g_alive && _generation == g_generation) glDeleteSync(static_cast<GLsync>(_sync));
    _sync = nullptr;
}

void Fence::Place() {
    // A fence holds one sync at most; placing it again drops the earlier one, and Wait then covers
    // the later point.
    Release();
    if (!g_alive) return;
    _sync = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    _generation = g_generation;
    glFlush();
}

void Fence::Wait() {
    if (!_sync) return;
    if (g_alive && _generation == g_generation) {
        // A second at a time: a driver that never signals must not hang the game for good.
        constexpr GLuint64 Second = 1'000'000'000;
        // Five tries of one second bound the wait at about five seconds. Any result but a timeout
        // ends it, including a failed wait, which would not improve by repeating.
        for (int i = 0; i < 5; ++i) {
            const GLenum r = glClientWaitSync(static_cast<GLsync>(_sync), GL_SYNC_FLUSH_COMMANDS_BIT, Second);
            if (r != GL_TIMEOUT_EXPIRED) break;
        }
    }
    // Dropped even after a timeout, so another Wait without a new Place returns at once.
    Release();
}

Handle::Handle(ObjectKind kind, unsigned int name) : _kind(kind), _name(name), _generation(g_generation) {}

// Frees what this handle owned before taking over, and zeroes the source so that just one handle
// deletes the name. The generation moves along unchanged, because the name still belongs to the
// context it was made in.
Handle& Handle::operator=(Handle&& o) noexcept {
    if (this != &o) {
        Reset();
        _kind = o._kind;
        _name = o._name;
        _generation = o._generation;
        o._name = 0;
    }
    return *this;
}

void Handle::Reset() {
    // GL reuses numbers across contexts: a buffer 7 from generation 1 may be someone else's buffer
    // 7 in generation 2, so deleting by name alone could destroy a live object.
    if (_name != 0 && g_alive && _generation == g_generation) DeleteName(_kind, _name);
    _name = 0;
}

// Needs a current context; the handle is stamped with the present generation.
Handle Make(ObjectKind kind) {
    unsigned int n = 0;
    switch (kind) {
        case ObjectKind::Buffer:
            glGenBuffers(1, &n);
            break;
        case ObjectKind::VertexArray:
            glGenVertexArrays(1, &n);
            break;
        case ObjectKind::Program:
            n = glCreateProgram();
            break;
        case ObjectKind::Texture:
            glGenTextures(1, &n);
            break;
        case ObjectKind::Framebuffer:
            glGenFramebuffers(1, &n);
            break;
        case ObjectKind::Renderbuffer:
            glGenRenderbuffers(1, &n);
            break;
    }
    return Handle(kind, n);
}

ShaderProgram::ShaderProgram(std::string_view name, std::string_view vertexSource,
                             std::string_view fragmentSource) {
    if (!ContextAlive()) {
        Log::Error("Shader '{}' created without a GL context", name);
        return;
    }
    // Both stages are compiled before either is checked, so one run logs the errors of both.
    unsigned int vs = CompileStage(name, GL_VERTEX_SHADER, vertexSource);
    unsigned int fs = CompileStage(name, GL_FRAGMENT_SHADER, fragmentSource);
    if (vs == 0 || fs == 0) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return;
    }
    unsigned int program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it once the program goes, so no later
    // cleanup is needed.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint logLength = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
        std::string log(static_cast<std::size_t>(logLength > 0 ? logLength : 1), '\0');
        glGetProgramInfoLog(program, logLength, nullptr, log.data());
        Log::Error("Shader '{}' failed to link: {}", name, log.c_str());
        glDeleteProgram(program);
        return;
    }
    _program = Handle(ObjectKind::Program, program);
}

void ShaderProgram::Use() const {
    glUseProgram(_program.Name());
}
// Locations stay fixed after linking, and the program is linked once, so a cached answer holds. A
// missing name is cached as -1 as well, and GL ignores a value set at -1.
int ShaderProgram::Uniform(const char* name) const {
    if (!Valid()) return -1;
    for (const KnownUniform& u : _uniforms)
        if (u.Name == name) return u.Location;
    const int location = glGetUniformLocation(_program.Name(), name);
    _uniforms.push_back({name, location});
    return location;
}
// Like the other overloads, writes to the program in use, not necessarily this one, so Use has to
// come first.
void ShaderProgram::Set(const char* name, float v) const {
    glUniform1f(Uniform(name), v);
}
void ShaderProgram::Set(const char* name, int v) const {
    glUniform1i(Uniform(name), v);
}
void ShaderProgram::Set(const char* name, const Vec2& v) const {
    glUniform2f(Uniform(name), v.x, v.y);
}
void ShaderProgram::Set(const char* name, const Vec3& v) const {
    glUniform3f(Uniform(name), v.x, v.y, v.z);
}
void ShaderProgram::Set(const char* name, const Vec4& v) const {
    glUniform4f(Uniform(name), v.x, v.y, v.z, v.w);
}
void ShaderProgram::Set(const char* name, const Color& v) const {
    glUniform4f(Uniform(name), v.R, v.G, v.B, v.A);
}
void ShaderProgram::Set(const char* name, const Mat4& v) const {
    // glm stores matrices by column, as GL expects, hence no transpose.
    glUniformMatrix4fv(Uniform(name), 1, GL_FALSE, glm::value_ptr(v));
}

Texture::Texture(const TextureDef& def) {
    if (!ContextAlive() || def.Width <= 0 || def.Height <= 0) {
        Log::Error("Texture of {}x{} not created (no GL context or empty size)", def.Width, def.Height);
        return;
    }
    _texture = Make(ObjectKind::Texture);
    _width = def.Width;
    _height = def.Height;
    glBindTexture(GL_TEXTURE_2D, _texture.Name());
    // Rows are tightly packed. At the default alignment of 4, an R8 image 5 pixels wide would be
    // read as 8 bytes per row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (def.Format == TextureFormat::R8) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, def.Width, def.Height, 0, GL_RED, GL_UNSIGNED_BYTE, def.Pixels);
        if (def.AlphaFromRed) {
            // A stored red of 0.5 is sampled as (1, 1, 1, 0.5).
            const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        }
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, def.Width, def.Height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     def.Pixels);
    }
    const GLint filter = def.Linear ? GL_LINEAR : GL_NEAREST;
    // Without pixels there is nothing to build smaller levels from. The plain filter must then be
    // set, since GL's default minifying filter expects mipmaps and would leave the texture
    // incomplete.
    if (def.Mipmaps && def.Pixels) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        def.Linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void Texture::Bind(int unit) const {
    // Unit 2 here matches a sampler uniform set to 2. The unit stays active afterwards, so later
    // texture binds land on it.
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, _texture.Name());
}

Framebuffer::Framebuffer(int width, int height) {
    // The texture checks the context and the size; if it fails, no further objects are made and
    // Valid stays false.
    _color = Texture(TextureDef{.Width = width, .Height = height});
    if (!_color.Valid()) return;
    _fbo = Make(ObjectKind::Framebuffer);
    _depth = Make(ObjectKind::Renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, _depth.Name());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo.Name());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _color.Name(), 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depth.Name());
    _complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!_complete) Log::Error("Framebuffer of {}x{} is incomplete", width, height);
    // Goes through the wrapper, so the remembered name again agrees with GL after the direct bind
    // above. Whatever was bound before construction is not restored.
    BindFramebuffer(0);
}

void Framebuffer::Bind() const {
    BindFramebuffer(_fbo.Name());
    // The viewport is not part of a framebuffer, so it is set to this one's size here. BindDefault
    // leaves it alone, and whoever returns to the window has to set it again.
    glViewport(0, 0, Width(), Height());
}
void Framebuffer::BindDefault() {
    BindFramebuffer(0);
}

}  // namespace platform::gl
