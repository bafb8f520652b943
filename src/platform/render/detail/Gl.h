#pragma once
// Owning wrappers for OpenGL objects. The header stays free of GL headers so that code above the
// render layer can hold these without seeing OpenGL; names are plain unsigned ints.
//
// Every handle remembers the context it was made in. A handle that outlives its context (a cached
// mesh freed after the window closed) forgets its name instead of calling into a dead context.

#include "platform/core/Math.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gl {

// Bumped by Window whenever a GL context is made current or destroyed.
std::uint64_t ContextGeneration();
void SetContextGeneration(std::uint64_t generation, bool alive);
bool ContextAlive();

// Waits until the GL has executed every command so far; a no-op without a context.
void Finish();
// Binds a framebuffer for drawing and reading (0: the window's) and remembers it, so that what
// draws elsewhere for a moment (the shadow map) can go back without asking the GL, which would
// wait for it where commands go through a thread.
void BindFramebuffer(unsigned int name);
unsigned int BoundFramebuffer();

enum class AttributeType { Float, UnsignedByte };

// One shader input read from a vertex (or instance) record.
struct VertexAttribute {
    unsigned int Location = 0;
    int Components = 4;
    AttributeType Type = AttributeType::Float;
    bool Normalized = false;  // integer types only: read as 0..1
    std::size_t Offset = 0;   // bytes into the record
};

// The records of one array buffer: their size and what a shader reads from each.
struct VertexLayout {
    std::size_t Stride = 0;
    std::span<const VertexAttribute> Attributes;
    unsigned int Divisor = 0;  // 0: one record per vertex; 1: one per instance
};

// Switches the layout's attributes on in the bound vertex array and points them at the bound
// array buffer, `firstRecord` records in.
void ApplyVertexLayout(const VertexLayout& layout, std::size_t firstRecord = 0);
// Only re-points attributes already switched on: GL 3.3 has no base instance, so every run of
// instances moves them to its own records.
void PointVertexLayout(const VertexLayout& layout, std::size_t firstRecord);

enum class ObjectKind { Buffer, VertexArray, Program, Texture, Framebuffer, Renderbuffer };

// Move-only owner of one GL object name.
class Handle {
public:
    Handle() = default;
    Handle(ObjectKind kind, unsigned int name);
    ~Handle() { Reset(); }
    Handle(Handle&& o) noexcept { *this = std::move(o); }
    Handle& operator=(Handle&& o) noexcept;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    unsigned int Name() const { return _name; }
    explicit operator bool() const { return _name != 0; }
    void Reset();

private:
    ObjectKind _kind = ObjectKind::Buffer;
    unsigned int _name = 0;
    std::uint64_t _generation = 0;
};

// A fresh name of the given kind.
Handle Make(ObjectKind kind);

// A linked vertex + fragment program. Compile or link errors are logged with the program's name
// and the driver's message; the program is then empty and draws nothing.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ShaderProgram(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource);

    bool Valid() const { return static_cast<bool>(_program); }
    void Use() const;
    int Uniform(const char* name) const;  // -1 when absent, as GL does
    void Set(const char* name, float v) const;
    void Set(const char* name, int v) const;
    void Set(const char* name, const Vec2& v) const;
    void Set(const char* name, const Vec3& v) const;
    void Set(const char* name, const Vec4& v) const;
    void Set(const char* name, const Color& v) const;
    void Set(const char* name, const Mat4& v) const;
    unsigned int Name() const { return _program.Name(); }

private:
    Handle _program;
    // Locations asked for so far: asking the GL each time is a string search in the driver on
    // every uniform of every draw, and a wait for it where commands go through a thread.
    struct KnownUniform {
        std::string Name;
        int Location;
    };
    mutable std::vector<KnownUniform> _uniforms;
};

enum class TextureFormat { Rgba8, R8 };

struct TextureDef {
    int Width = 1;
    int Height = 1;
    TextureFormat Format = TextureFormat::Rgba8;
    bool Linear = true;            // filtering; false for pixel-exact lookups
    bool AlphaFromRed = false;     // R8 sampled as (1,1,1,r): font atlases work like white sprites
    bool Mipmaps = false;          // for textures drawn well below their size (text at small sizes)
    const void* Pixels = nullptr;  // rows bottom-up; may be null
};

class Texture {
public:
    Texture() = default;
    explicit Texture(const TextureDef& def);
    bool Valid() const { return static_cast<bool>(_texture); }
    void Bind(int unit) const;
    int Width() const { return _width; }
    int Height() const { return _height; }
    unsigned int Name() const { return _texture.Name(); }

private:
    Handle _texture;
    int _width = 0;
    int _height = 0;
};

// Colour texture + depth renderbuffer, for render-to-texture.
// A point in the command stream the CPU can wait for, without waiting for what came after it.
class Fence {
public:
    Fence() = default;
    ~Fence();
    Fence(const Fence&) = delete;
    Fence& operator=(const Fence&) = delete;
    // After everything issued so far (and flushed, so the GL starts on it).
    void Place();
    // Until the GL has finished everything before the fence; at once when none is placed.
    void Wait();

private:
    void Release();
    void* _sync = nullptr;  // GLsync
    std::uint64_t _generation = 0;
};

class Framebuffer {
public:
    Framebuffer() = default;
    Framebuffer(int width, int height);
    bool Valid() const { return _complete; }
    void Bind() const;
    static void BindDefault();
    const Texture& ColorTexture() const { return _color; }
    int Width() const { return _color.Width(); }
    int Height() const { return _color.Height(); }

private:
    Handle _fbo;
    Handle _depth;
    Texture _color;
    bool _complete = false;
};

}  // namespace platform::gl
