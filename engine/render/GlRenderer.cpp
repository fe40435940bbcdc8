/*
 * Turns sorted draw items into OpenGL calls and keeps the GL copies of the meshes, textures and
 * shaders they need. BeginFrame sizes and clears the screen, DrawCamera then runs shadow map, sky,
 * opaque, transparent and line steps in that order, and Blit and ReadPixels work on finished
 * targets. GL objects are made on first use: an asset's slot names its pool entry, and a changed
 * version number triggers a new upload. Impl also caches the last bound state, so code that
 * changes GL state directly must reset or update that cache. The GL context must be current on the
 * calling thread throughout.
 */
#include "engine/render/GlRenderer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/GlShaderSource.h"
#include "engine/render/GpuResource.h"
#include "engine/render/GuiTextures.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

constexpr int kKinds = 3;
constexpr int kShaders = int(ShaderId::Count);

// A linked program with its uniform locations. A location of -1 means the shader has no such
// active uniform, which is why one struct can serve surface, sky, line and depth shaders alike.
struct Program {
    GLuint id = 0;
    // Set before the first build, so a shader that failed is not compiled again on each draw.
    bool tried = false;
    // The Impl::cameraStamp whose camera uniforms this program last received; 0 matches no camera,
    // as DrawCamera raises the counter before it draws.
    uint64_t cameraStamp = 0;
    GLint model = -1, normalMatrix = -1, view = -1, proj = -1, cameraPos = -1, texST = -1, shadowMatrix = -1, projMatrix = -1;
    GLint color = -1, emission = -1, mainTex = -1, shadowMap = -1, projTex = -1;
    GLint sunDir = -1, sunColor = -1, ambient = -1, pointPos = -1, pointColor = -1, pointRange = -1, pointCount = -1;
    GLint fogColor = -1, fogParams = -1, shadowParams = -1, softShadows = -1, receiveShadows = -1;
    GLint invViewProj = -1, skyTint = -1, ground = -1, horizon = -1, exposure = -1, sunSize = -1, rotation = -1,
          sunOn = -1, viewProj = -1;
    GLint timeX = -1, distortion = -1, screenResolution = -1;
};

struct GlMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    // Bytes allocated, not bytes in use: a dynamic mesh that shrinks keeps its larger store.
    GLsizeiptr vboBytes = 0, iboBytes = 0;
    // False for an entry on the free list, so Release and the destructor skip it.
    bool used = false;
};

// fbo and depth stay 0 unless the entry belongs to a render texture, and depth also when that one
// asked for no depth.
struct GlTexture {
    GLuint tex = 0, fbo = 0, depth = 0;
    int32_t width = 0, height = 0;
    bool used = false;
};

// A colour texture with its framebuffer and optional depth buffer. It has no destructor, so its
// names can be handed over to a GlTexture; otherwise DeleteTarget must free them.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int32_t width = 0, height = 0;
};

// Returns 0 on failure after logging the driver's message; a non-zero result is the caller's to
// delete.
GLuint Compile(GLenum type, const std::string& src, const char* what) {
    GLuint s = glCreateShader(type);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
        Log::Errorf("GlRenderer: {} shader of '{}' did not compile: {}", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
                    what, log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Both stages are compiled even if the first fails, so the log shows the errors of both. Returns 0
// on any failure, with nothing left to free.
GLuint Link(const std::string& vs, const std::string& fs, const char* what) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, what);
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, what);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // The program keeps attached shaders alive, so these calls only mark them and they go away
    // with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof(log) - 1, nullptr, log);
        Log::Errorf("GlRenderer: shader '{}' did not link: {}", what, log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Looks up the locations once, right after linking, and fixes the sampler units: 0 main texture, 1
// shadow map, 2 projector texture. Draw, DrawCamera and Blit bind to those same numbers, so both
// sides must change together.
void Locate(Program& p) {
    const GLuint id = p.id;
    auto L = [id](const char* n) { return glGetUniformLocation(id, n); };
    p.model = L("uModel"); p.normalMatrix = L("uNormalMatrix"); p.view = L("uView"); p.proj = L("uProj"); p.cameraPos = L("uCameraPos");
    p.texST = L("uTexST"); p.shadowMatrix = L("uShadowMatrix"); p.projMatrix = L("uProjectorMatrix");
    p.color = L("uColor"); p.emission = L("uEmission"); p.mainTex = L("uMainTex"); p.shadowMap = L("uShadowMap");
    p.projTex = L("uProjTex"); p.sunDir = L("uSunDir"); p.sunColor = L("uSunColor"); p.ambient = L("uAmbient");
    p.pointPos = L("uPointPos"); p.pointColor = L("uPointColor"); p.pointRange = L("uPointRange");
    p.pointCount = L("uPointCount"); p.fogColor = L("uFogColor"); p.fogParams = L("uFogParams");
    p.shadowParams = L("uShadowParams"); p.softShadows = L("uSoftShadows"); p.receiveShadows = L("uReceiveShadows");
    p.invViewProj = L("uInvViewProj"); p.skyTint = L("uSkyTint"); p.ground = L("uGround"); p.horizon = L("uHorizon");
    p.exposure = L("uExposure"); p.sunSize = L("uSunSize"); p.rotation = L("uRotation"); p.sunOn = L("uSunOn");
    p.viewProj = L("uViewProj");
    p.timeX = L("uTimeX"); p.distortion = L("uDistortion"); p.screenResolution = L("uScreenResolution");
    // glUniform1i writes to the program in use, so this one is bound first. currentProgram is not
    // told, which is why callers bind the program themselves after fetching it.
    glUseProgram(id);
    if (p.mainTex >= 0) glUniform1i(p.mainTex, 0);
    if (p.shadowMap >= 0) glUniform1i(p.shadowMap, 1);
    if (p.projTex >= 0) glUniform1i(p.projTex, 2);
}

// m[0] is sent as the first column, so no transpose is asked for. Like the setters below, it skips
// a uniform the shader lacks.
void SetMatrix(GLint loc, const Matrix4x4& m) {
    if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, &m.m[0][0]);
}
// The inverse transpose of the model's 3x3 part, so normals stay right under uneven scale.
void SetNormalMatrix(GLint loc, const Matrix4x4& m) {
    if (loc < 0) return;
    const Vector3 a(m.m[0][0], m.m[0][1], m.m[0][2]), b(m.m[1][0], m.m[1][1], m.m[1][2]), c(m.m[2][0], m.m[2][1], m.m[2][2]);
    // The cross products over the determinant are the columns of the inverse transpose. For a
    // scale of (2, 1, 1), det is 2 and bc is (1, 0, 0), so the first column becomes (0.5, 0, 0)
    // while the other two stay unit length.
    const Vector3 bc = Vector3::Cross(b, c), ca = Vector3::Cross(c, a), ab = Vector3::Cross(a, b);
    const float det = Vector3::Dot(a, bc);
    // A model flattened to zero volume has no inverse; k = 0 then sends a zero matrix instead of
    // infinities.
    const float k = std::fabs(det) > 1e-20f ? 1.0f / det : 0.0f;
    const float n[9] = {bc.x * k, bc.y * k, bc.z * k, ca.x * k, ca.y * k, ca.z * k, ab.x * k, ab.y * k, ab.z * k};
    glUniformMatrix3fv(loc, 1, GL_FALSE, n);
}
void SetVec4(GLint loc, const Vector4& v) {
    if (loc >= 0) glUniform4f(loc, v.x, v.y, v.z, v.w);
}
void SetColor(GLint loc, const Color& c) {
    if (loc >= 0) glUniform4f(loc, c.r, c.g, c.b, c.a);
}
void SetVec3(GLint loc, const Vector3& v) {
    if (loc >= 0) glUniform3f(loc, v.x, v.y, v.z);
}

// The zeroed names make a second call a no-op, so MakeTarget can call this on an empty target too.
void DeleteTarget(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = Target{};
}

// Replaces whatever t held and leaves the new framebuffer bound. On failure it logs and returns
// false but keeps the names in t, so they still have to be freed.
bool MakeTarget(Target& t, int32_t w, int32_t h, bool depth) {
    DeleteTarget(t);
    t.width = w;
    t.height = h;
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GL's default minifying filter expects mipmaps, and without them the texture would be
    // incomplete for sampling.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (depth) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!ok) Log::Errorf("GlRenderer: a {}x{} render target is incomplete", w, h);
    return ok;
}

}  // namespace

// The GL objects and cached state of one renderer. Pools are indexed by the number stored in each
// asset's GpuSlot, and freed indices wait in the free lists for reuse.
struct GlRenderer::Impl {
    // Written into the slot of each asset used here; a slot with a different id gets a new pool
    // entry.
    uint32_t id = GpuResourceRegistry::NewRendererId();
    bool offscreen = false;
    int32_t screenW = 0, screenH = 0;
    Target screen;        // offscreen screen
    Target override;      // super-sized capture
    // While true, ScreenFbo and the screen size refer to the override target, so screen passes
    // land there without knowing it.
    bool overriding = false;
    int32_t savedW = 0, savedH = 0;
    // One variant for each shader and geometry kind, since the vertex source depends on the kind.
    std::array<std::array<Program, kKinds>, kShaders> programs{};
    Program depthProgram, skyProgram, lineProgram;
    std::vector<GlMesh> meshes;
    std::vector<int32_t> freeMeshes;
    std::vector<GlTexture> textures;
    std::vector<int32_t> freeTextures;
    GLuint whiteTex = 0;
    GLuint noShadowTex = 0;  // a 1x1 depth map at the far plane: everything lit
    // A vertex array without attributes; the sky draw needs one bound although it reads no
    // buffers.
    GLuint emptyVao = 0;
    GLuint lineVao = 0, lineVbo = 0;
    GLsizeiptr lineVboBytes = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    int32_t shadowRes = 0;
    std::shared_ptr<Mesh> blitQuad;
    std::vector<float> scratch;
    std::vector<uint32_t> indexScratch;
    std::vector<float> lineScratch;
    int64_t drawCalls = 0;
    // Raised once for each DrawCamera; a program with a different stamp holds stale camera
    // uniforms.
    uint64_t cameraStamp = 0;
    // Per-pass state cache.
    const Program* currentProgram = nullptr;
    const Material* currentMaterial = nullptr;
    const Texture* currentMainTex = nullptr;
    // -1 means unknown, so the next setter call is sure to reach GL.
    int currentBlend = -1, currentCull = -1, currentZWrite = -1;

    // The override wins over the offscreen screen; framebuffer 0 is the window itself.
    GLuint ScreenFbo() const { return overriding ? override.fbo : offscreen ? screen.fbo : 0; }
    int32_t ScreenWidth() const { return overriding ? override.width : screenW; }
    int32_t ScreenHeight() const { return overriding ? override.height : screenH; }

    // Builds a variant on first use. When that fails, the call repeats with the Error shader for
    // the same geometry kind; when Error fails too, the result is nullptr and the caller skips its
    // draw, so the recursion is at most one level deep.
    Program* GetProgram(ShaderId shader, GeometryKind kind) {
        Program& p = programs[size_t(shader)][size_t(kind)];
        if (!p.tried) {
            p.tried = true;
            p.id = Link(gl::SurfaceVertexSource(kind), gl::SurfaceFragmentSource(shader),
                        Shader::Get(shader).Name().c_str());
            if (p.id) Locate(p);
        }
        if (p.id) return &p;
        if (shader != ShaderId::Error) return GetProgram(ShaderId::Error, kind);
        return nullptr;
    }

    // Sources are made only on the first call.
    Program* Special(Program& p, std::string (*vs)(), std::string (*fs)(), const char* name) {
        if (!p.tried) {
            p.tried = true;
            p.id = Link(vs(), fs(), name);
            if (p.id) Locate(p);
        }
        return p.id ? &p : nullptr;
    }

    // Gives the mesh a pool entry on first sight and uploads again whenever its version changed.
    // The pointer leads into the meshes vector, so it holds only until a later mesh makes that
    // vector grow.
    GlMesh* EnsureMesh(const Mesh& mesh) {
        GpuSlot& slot = mesh.Gpu();
        if (slot.rendererId != id) {
            GlMesh& g = NewSlot(meshes, freeMeshes, slot);
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
            // The vertex array records the index buffer binding and the attribute layout, so it is
            // bound before both are set; drawing then needs only this one bind.
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            // Twelve floats, 48 bytes, for each vertex: position at byte 0, normal at 12, UV at
            // 24, colour at 32. The fill loop below writes the same layout, and DrawLines follows
            // it.
            const GLsizei stride = 12 * sizeof(float);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
        }
        GlMesh& g = meshes[size_t(slot.index)];
        if (slot.uploadedVersion != mesh.Version()) {
            slot.uploadedVersion = mesh.Version();
            const auto& v = mesh.Vertices();
            const auto& n = mesh.Normals();
            const auto& uv = mesh.UV();
            const auto& c = mesh.Colors();
            scratch.resize(v.size() * 12);
            float* out = scratch.data();
            for (size_t i = 0; i < v.size(); ++i, out += 12) {
                // Arrays shorter than the vertex list are filled up with an up normal, zero UV and
                // white, so a mesh may leave them empty.
                const Vector3 nn = i < n.size() ? n[i] : Vector3::Up();
                const Vector2 t = i < uv.size() ? uv[i] : Vector2::Zero();
                const Color col = i < c.size() ? c[i] : Color::White();
                out[0] = v[i].x; out[1] = v[i].y; out[2] = v[i].z;
                out[3] = nn.x; out[4] = nn.y; out[5] = nn.z;
                out[6] = t.x; out[7] = t.y;
                out[8] = col.r; out[9] = col.g; out[10] = col.b; out[11] = col.a;
            }
            indexScratch.clear();
            // Submeshes are joined in order into one index buffer, and the draws reach a submesh
            // through its IndexStart. With 6 indices in submesh 0, submesh 1 begins at index 6,
            // byte 24.
            for (int32_t s = 0; s < mesh.SubMeshCount(); ++s)
                for (int32_t idx : mesh.GetTriangles(s)) indexScratch.push_back(uint32_t(idx));
            // Must come before the index buffer is bound, or that bind would alter whichever
            // vertex array was current.
            glBindVertexArray(g.vao);
            const GLsizeiptr vb = GLsizeiptr(scratch.size() * sizeof(float));
            const GLsizeiptr ib = GLsizeiptr(indexScratch.size() * sizeof(uint32_t));
            const GLenum usage = mesh.IsDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            // A dynamic mesh that still fits overwrites its existing store, such as 10 vertices
            // (480 bytes) in room for 20 (960 bytes); a static or grown one gets a new allocation.
            if (vb > g.vboBytes || !mesh.IsDynamic()) {
                glBufferData(GL_ARRAY_BUFFER, vb, scratch.data(), usage);
                g.vboBytes = vb;
            } else if (vb > 0) {
                glBufferSubData(GL_ARRAY_BUFFER, 0, vb, scratch.data());
            }
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            if (ib > g.iboBytes || !mesh.IsDynamic()) {
                glBufferData(GL_ELEMENT_ARRAY_BUFFER, ib, indexScratch.data(), usage);
                g.iboBytes = ib;
            } else if (ib > 0) {
                glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, ib, indexScratch.data());
            }
        }
        return &g;
    }

    // A fresh entry of a pool, reusing a freed index first, bound to the slot.
    template <typename T>
    T& NewSlot(std::vector<T>& pool, std::vector<int32_t>& freeList, GpuSlot& slot) {
        int32_t index;
        if (!freeList.empty()) {
            index = freeList.back();
            freeList.pop_back();
        } else {
            index = int32_t(pool.size());
            pool.emplace_back();
        }
        T& entry = pool[size_t(index)];
        entry = T{};
        entry.used = true;
        // Uploaded version 0 differs from any version above 0, so the Ensure call that asked for
        // this entry goes on to upload.
        slot = GpuSlot{id, index, 0};
        return entry;
    }

    // The reset also clears used, so a caller that keeps the entry must set it again, as
    // EnsureTexture does.
    void FreeTexture(GlTexture& t) {
        if (t.tex) glDeleteTextures(1, &t.tex);
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
        t = GlTexture{};
    }

    // The colour texture of any texture, uploading or (re)making it when needed.
    GlTexture* EnsureTexture(const Texture& tex) {
        GpuSlot& slot = tex.Gpu();
        if (slot.rendererId != id) NewSlot(textures, freeTextures, slot);
        GlTexture& g = textures[size_t(slot.index)];
        // The name check covers an entry just made, which has no texture yet whatever the versions
        // say.
        if (slot.uploadedVersion == tex.Version() && g.tex) return &g;
        slot.uploadedVersion = tex.Version();
        if (tex.GetKind() == Texture::Kind::RenderTexture) {
            const auto& rt = static_cast<const RenderTexture&>(tex);
            // A changed version rebuilds the render texture from nothing, so its former picture is
            // lost.
            FreeTexture(g);
            g.used = true;
            Target t;
            MakeTarget(t, rt.Width(), rt.Height(), rt.Depth() > 0);
            // The names pass from the local Target to the pool entry, and FreeTexture deletes them
            // later.
            g.tex = t.color;
            g.fbo = t.fbo;
            g.depth = t.depth;
            g.width = rt.Width();
            g.height = rt.Height();
            glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            return &g;
        }
        const auto& t2 = static_cast<const Texture2D&>(tex);
        if (!g.tex) glGenTextures(1, &g.tex);
        glBindTexture(GL_TEXTURE_2D, g.tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t2.Width(), t2.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t2.GetPixels32().data());
        // Point filtering reads no mipmaps. The other modes do, and their minifying filters would
        // find the texture incomplete without them.
        const bool mips = t2.GetFilterMode() != FilterMode::Point;
        if (mips) glGenerateMipmap(GL_TEXTURE_2D);
        // Bilinear blends inside the nearest mip level; trilinear also blends between two levels.
        const GLint minF = t2.GetFilterMode() == FilterMode::Point       ? GL_NEAREST
                           : t2.GetFilterMode() == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR
                                                                         : GL_LINEAR_MIPMAP_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minF);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                        t2.GetFilterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR);
        const GLint wrap = t2.WrapMode() == TextureWrapMode::Clamp    ? GL_CLAMP_TO_EDGE
                           : t2.WrapMode() == TextureWrapMode::Mirror ? GL_MIRRORED_REPEAT
                                                                      : GL_REPEAT;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        g.width = t2.Width();
        g.height = t2.Height();
        return &g;
    }

    // Reached through ReleaseThunk. The range and used checks turn an index that was never
    // assigned, or was freed and not reused, into a no-op, so the free list does not receive it
    // twice.
    void Release(GpuAssetKind kind, const GpuSlot& slot) {
        if (slot.index < 0) return;
        if (kind == GpuAssetKind::Mesh) {
            if (size_t(slot.index) >= meshes.size()) return;
            GlMesh& g = meshes[size_t(slot.index)];
            if (!g.used) return;
            glDeleteVertexArrays(1, &g.vao);
            glDeleteBuffers(1, &g.vbo);
            glDeleteBuffers(1, &g.ibo);
            g = GlMesh{};
            freeMeshes.push_back(slot.index);
        } else {
            if (size_t(slot.index) >= textures.size()) return;
            GlTexture& t = textures[size_t(slot.index)];
            if (!t.used) return;
            FreeTexture(t);
            freeTextures.push_back(slot.index);
        }
    }

    // A null target means the screen. A render texture is created here if needed, so its
    // framebuffer exists before the bind; the viewport is left to the caller.
    void BindTarget(RenderTexture* target) {
        if (target) {
            GlTexture* g = EnsureTexture(*target);
            glBindFramebuffer(GL_FRAMEBUFFER, g->fbo);
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, ScreenFbo());
        }
    }

    // Skips the GL calls when the mode is already set. Code that touches blending directly has to
    // call ResetStateCache afterwards, as DrawCamera and Blit do.
    void SetBlend(BlendMode b) {
        if (currentBlend == int(b)) return;
        currentBlend = int(b);
        switch (b) {
            case BlendMode::Opaque: glDisable(GL_BLEND); break;
            case BlendMode::Alpha:
                glEnable(GL_BLEND);
                // Alpha uses a source factor of one so the target gathers coverage: 0.5 drawn over
                // 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case BlendMode::Additive:
                glEnable(GL_BLEND);
                // The alpha factors zero and one keep the target's own alpha, here and in the
                // multiply mode.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                break;
            case BlendMode::Multiply:
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE);
                break;
        }
    }

    void SetCull(CullMode c) {
        if (currentCull == int(c)) return;
        currentCull = int(c);
        if (c == CullMode::Off) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(c == CullMode::Back ? GL_BACK : GL_FRONT);
        }
    }

    void SetZWrite(bool on) {
        if (currentZWrite == int(on)) return;
        currentZWrite = int(on);
        glDepthMask(on ? GL_TRUE : GL_FALSE);
    }

    // Forgets the cache without touching GL, so each setter issues its call on next use. Needed
    // wherever other code may have changed GL state in between.
    void ResetStateCache() {
        currentProgram = nullptr;
        currentMaterial = nullptr;
        currentMainTex = nullptr;
        currentBlend = currentCull = currentZWrite = -1;
    }

    // Falls back to white, so a shader that multiplies by its texture keeps its colour. The unit
    // is made active before EnsureTexture because an upload binds to the active unit, and unit 0
    // is restored for code that binds without choosing one.
    void BindTexture(int unit, const Texture* t) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        GLuint name = whiteTex;
        if (t) {
            if (GlTexture* g = EnsureTexture(*t)) name = g->tex ? g->tex : whiteTex;
        }
        glBindTexture(GL_TEXTURE_2D, name);
        glActiveTexture(GL_TEXTURE0);
    }

    // Sends the per-camera values once for each program and camera; uniforms persist in a program
    // across draws, so comparing stamps is enough to skip the rest. p must be the program in use.
    void CameraUniforms(Program& p, const CameraFrame& f) {
        if (p.cameraStamp == cameraStamp) return;
        p.cameraStamp = cameraStamp;
        SetMatrix(p.view, f.view);
        SetMatrix(p.proj, f.projection);
        SetVec3(p.cameraPos, f.position);
        SetMatrix(p.shadowMatrix, f.shadowViewProjection);
        if (p.sunDir >= 0) SetVec3(p.sunDir, f.toSun);
        if (p.sunColor >= 0) {
            // A disabled sun is sent as black and so adds no light.
            const Color c = f.sunEnabled ? f.sunColor : Color(0, 0, 0, 0);
            glUniform3f(p.sunColor, c.r, c.g, c.b);
        }
        if (p.ambient >= 0) glUniform3f(p.ambient, f.ambient.r, f.ambient.g, f.ambient.b);
        if (p.pointCount >= 0) {
            // These arrays hold kMaxPointLights entries, which f.pointLightCount must not exceed.
            float pos[CameraFrame::kMaxPointLights * 3], col[CameraFrame::kMaxPointLights * 3],
                range[CameraFrame::kMaxPointLights];
            for (int32_t i = 0; i < f.pointLightCount; ++i) {
                const PointLightData& l = f.pointLights[i];
                pos[i * 3] = l.position.x; pos[i * 3 + 1] = l.position.y; pos[i * 3 + 2] = l.position.z;
                col[i * 3] = l.color.r; col[i * 3 + 1] = l.color.g; col[i * 3 + 2] = l.color.b;
                range[i] = l.range;
            }
            glUniform1i(p.pointCount, f.pointLightCount);
            if (f.pointLightCount > 0) {
                if (p.pointPos >= 0) glUniform3fv(p.pointPos, f.pointLightCount, pos);
                if (p.pointColor >= 0) glUniform3fv(p.pointColor, f.pointLightCount, col);
                if (p.pointRange >= 0) glUniform1fv(p.pointRange, f.pointLightCount, range);
            }
        }
        SetColor(p.fogColor, f.fogColor);
        // x is 0 for no fog and the mode's number otherwise, followed by start, end and density.
        if (p.fogParams >= 0)
            glUniform4f(p.fogParams, f.fog ? float(f.fogMode) : 0.0f, f.fogStart, f.fogEnd, f.fogDensity);
        // x is the on switch, y the strength and z the bias scaled down by 100, so 0.05 becomes
        // 0.0005 and a negative bias counts as 0. w is one over the resolution, whose floor of 1
        // avoids dividing by zero.
        if (p.shadowParams >= 0)
            glUniform4f(p.shadowParams, f.shadows ? 1.0f : 0.0f, f.shadowStrength,
                        std::max(f.shadowBias, 0.0f) * 0.01f, 1.0f / float(std::max(f.shadowResolution, 1)));
        if (p.softShadows >= 0) glUniform1i(p.softShadows, f.softShadows ? 1 : 0);
    }

    // Sends the material's values to p, which must be in use. An override, such as the source of a
    // Blit, replaces the material's main texture; when both are null, BindTexture supplies white.
    void MaterialUniforms(Program& p, const Material& m, const Texture* mainOverride) {
        const Shader& s = m.GetShader();
        const bool particles = s.Id() == ShaderId::ParticlesAdditive || s.Id() == ShaderId::ParticlesAlphaBlended;
        // Particle shaders take their colour from the tint property instead of the usual one.
        SetColor(p.color, m.GetColor(particles ? ShaderIds::TintColor() : ShaderIds::Color()));
        if (p.emission >= 0) {
            // Without emission, black is still sent, or the previous material's value would stay
            // in the program.
            const Color e = m.EmissionEnabled() ? m.GetColor(ShaderIds::EmissionColor()) : Color(0, 0, 0, 0);
            glUniform4f(p.emission, e.r, e.g, e.b, e.a);
        }
        SetVec4(p.texST, m.TextureST(ShaderIds::MainTex()));
        if (p.timeX >= 0) glUniform1f(p.timeX, m.GetFloat(ShaderIds::TimeX()));
        if (p.distortion >= 0) glUniform1f(p.distortion, m.GetFloat(ShaderIds::Distortion()));
        SetVec4(p.screenResolution, m.GetVector(ShaderIds::ScreenResolution()));
        const Texture* main = mainOverride ? mainOverride : m.MainTexture().get();
        BindTexture(0, main);
        // Draw compares this with the next item's texture, because one material can come with
        // different overrides.
        currentMainTex = main;
    }

    // Draws one submesh, sending only what changed since the last item: camera values, then
    // material values, then those of the item itself. shadowsBound tells whether unit 1 holds a
    // real shadow map.
    void Draw(const DrawItem& d, const CameraFrame& f, bool shadowsBound) {
        const Material& m = *d.material;
        const Shader& s = m.GetShader();
        Program* p = GetProgram(s.Id(), d.kind);
        if (!p) return;
        GlMesh* g = EnsureMesh(*d.mesh);
        if (!g) return;
        if (currentProgram != p) {
            glUseProgram(p->id);
            currentProgram = p;
            // Material values live in the program's uniforms, so a switch makes them stale even
            // when the next item has the same material.
            currentMaterial = nullptr;
        }
        CameraUniforms(*p, f);
        if (currentMaterial != &m || currentMainTex != (d.mainTexture ? d.mainTexture : m.MainTexture().get())) {
            MaterialUniforms(*p, m, d.mainTexture);
            currentMaterial = &m;
        }
        // A projector below 0 marks an ordinary item. Otherwise it indexes f.projectors for the
        // matrix, and the material's _ShadowTex goes to unit 2.
        if (d.projector >= 0 && size_t(d.projector) < f.projectors.size()) {
            SetMatrix(p->projMatrix, f.projectors[size_t(d.projector)].worldToClip);
            BindTexture(2, m.GetTexture("_ShadowTex").get());
        }
        // Sent for each item, because two items with the same cached material can differ in it.
        if (p->receiveShadows >= 0) glUniform1i(p->receiveShadows, (d.receiveShadows && shadowsBound) ? 1 : 0);
        SetMatrix(p->model, d.model);
        if (d.kind == GeometryKind::Mesh) SetNormalMatrix(p->normalMatrix, d.model);
        SetBlend(s.Blend());
        // Geometry other than meshes is drawn from both sides, whatever the shader asks.
        SetCull(d.kind == GeometryKind::Mesh ? s.Cull() : CullMode::Off);
        SetZWrite(s.ZWrite());
        if (d.projector >= 0) {
            glEnable(GL_POLYGON_OFFSET_FILL);
            // Pulls the fragments slightly towards the viewer, so a projector drawn over the same
            // surface passes the depth test instead of flickering with it.
            glPolygonOffset(-1.0f, -1.0f);
        }
        glBindVertexArray(g->vao);
        const int32_t start = d.mesh->IndexStart(d.submesh);
        // GetTriangles holds indices, so two triangles give a count of 6. GL wants the start as a
        // byte offset, 4 bytes for each index.
        const int32_t count = int32_t(d.mesh->GetTriangles(d.submesh).size());
        if (count > 0) {
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(uintptr_t(start) * sizeof(uint32_t)));
            ++drawCalls;
        }
        // Turned off at once, because no cache tracks it and the next item would inherit it.
        if (d.projector >= 0) glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // Renders the casters' depth as seen from the light into shadowTex. It leaves its own
    // framebuffer and viewport set, so DrawCamera has to set both again afterwards.
    void ShadowPass(const CameraFrame& f) {
        const int32_t res = std::clamp(f.shadowResolution, 128, 4096);
        // The map is kept between frames and remade only for a new resolution; two cameras asking
        // for different sizes would rebuild it each time.
        if (shadowRes != res) {
            if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
            if (shadowTex) glDeleteTextures(1, &shadowTex);
            glGenTextures(1, &shadowTex);
            glBindTexture(GL_TEXTURE_2D, shadowTex);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, res, res, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
            ShadowSampling();
            glGenFramebuffers(1, &shadowFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
            // The framebuffer has no colour attachment, so colour drawing and reading are switched
            // off for it to count as complete.
            glDrawBuffer(GL_NONE);
            glReadBuffer(GL_NONE);
            shadowRes = res;
        }
        Program* p = Special(
            depthProgram, [] { return gl::SurfaceVertexSource(GeometryKind::Mesh); }, &gl::DepthFragmentSource,
            "shadow depth");
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, res, res);
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Comes before the clear, since glClear leaves depth alone while the depth mask is off.
        SetZWrite(true);
        glClear(GL_DEPTH_BUFFER_BIT);
        // The clear has already run, so a missing program leaves a map at the far plane, which
        // reads as unshadowed.
        if (!p || !f.shadowCasters) return;
        glUseProgram(p->id);
        currentProgram = p;
        // The light's combined matrix goes in as the view and the projection is the identity, so
        // their product is still the light's view-projection.
        SetMatrix(p->view, f.shadowViewProjection);
        SetMatrix(p->proj, Matrix4x4::Identity());
        SetBlend(BlendMode::Opaque);
        SetCull(CullMode::Off);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depth away from the light, which keeps a lit surface from shadowing
        // itself through rounding.
        glPolygonOffset(1.5f, 2.0f);
        for (const DrawItem& d : f.shadowCasters->Items()) {
            GlMesh* g = EnsureMesh(*d.mesh);
            SetMatrix(p->model, d.model);
            glBindVertexArray(g->vao);
            const int32_t count = int32_t(d.mesh->GetTriangles(d.submesh).size());
            if (count <= 0) continue;
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(uintptr_t(d.mesh->IndexStart(d.submesh)) * sizeof(uint32_t)));
            ++drawCalls;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // Filtered depth comparisons (hardware 2x2 percentage-closer filtering).
    static void ShadowSampling() {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A lookup then gives 1 where the tested depth is at or before the stored one, meaning
        // lit, and 0 behind it; linear filtering mixes neighbouring results.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }

    // Fills the camera's rect with one triangle and no vertex buffers, so the vertex shader has to
    // place the corners itself. f.skybox must not be null, which DrawCamera checks.
    void DrawSky(const CameraFrame& f) {
        const Material& m = *f.skybox;
        Program* p = Special(skyProgram, &gl::SkyVertexSource, &gl::SkyFragmentSource, "Skybox/Procedural");
        if (!p) return;
        glUseProgram(p->id);
        currentProgram = p;
        // The inverse takes a clip-space point back to world space, from which a view direction
        // can be found.
        SetMatrix(p->invViewProj, f.viewProjection.Inverse());
        SetVec3(p->cameraPos, f.position);
        SetColor(p->skyTint, m.GetColor(ShaderIds::SkyTint()));
        SetColor(p->ground, m.GetColor(ShaderIds::GroundColor()));
        SetColor(p->horizon, m.GetColor("_HorizonColor"));
        if (p->exposure >= 0) glUniform1f(p->exposure, m.GetFloat(ShaderIds::Exposure()));
        if (p->sunSize >= 0) glUniform1f(p->sunSize, m.GetFloat(ShaderIds::SunSize()));
        if (p->rotation >= 0) glUniform1f(p->rotation, m.GetFloat(ShaderIds::Rotation()));
        SetVec3(p->sunDir, f.toSun);
        if (p->sunColor >= 0) glUniform3f(p->sunColor, f.sunColor.r, f.sunColor.g, f.sunColor.b);
        if (p->sunOn >= 0) glUniform1i(p->sunOn, f.sunEnabled ? 1 : 0);
        SetBlend(BlendMode::Opaque);
        SetCull(CullMode::Off);
        // The sky writes no depth, so geometry drawn later is not hidden by it.
        SetZWrite(false);
        glDepthFunc(GL_LEQUAL);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++drawCalls;
    }

    // Makes two passes: first the lines tested against depth, then those that show through
    // geometry. A pass costs one draw call, or none when it has no lines.
    void DrawLines(const CameraFrame& f) {
        if (f.debugLines.empty()) return;
        Program* p = Special(lineProgram, &gl::LineVertexSource, &gl::LineFragmentSource, "debug lines");
        if (!p) return;
        for (int pass = 0; pass < 2; ++pass) {
            const bool depth = pass == 0;
            lineScratch.clear();
            for (const DebugLine& l : f.debugLines) {
                if (l.depthTest != depth) continue;
                // Each end point takes twelve floats to match the mesh layout; the five zeros fill
                // the normal and UV places, whose attributes stay disabled here.
                for (const Vector3& v : {l.start, l.end})
                    lineScratch.insert(lineScratch.end(), {v.x, v.y, v.z, 0, 0, 0, 0, 0, l.color.r, l.color.g,
                                                           l.color.b, l.color.a});
            }
            if (lineScratch.empty()) continue;
            // Attribute pointers record the buffer's name and not its storage, so later
            // glBufferData calls need no new setup.
            if (!lineVao) {
                glGenVertexArrays(1, &lineVao);
                glGenBuffers(1, &lineVbo);
                glBindVertexArray(lineVao);
                glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
                const GLsizei stride = 12 * sizeof(float);
                glEnableVertexAttribArray(0);
                glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
                glEnableVertexAttribArray(3);
                glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
            }
            glBindVertexArray(lineVao);
            glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
            const GLsizeiptr bytes = GLsizeiptr(lineScratch.size() * sizeof(float));
            // The buffer is never shrunk; a smaller batch overwrites the front of it.
            if (bytes > lineVboBytes) {
                glBufferData(GL_ARRAY_BUFFER, bytes, lineScratch.data(), GL_DYNAMIC_DRAW);
                lineVboBytes = bytes;
            } else {
                glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, lineScratch.data());
            }
            glUseProgram(p->id);
            currentProgram = p;
            SetMatrix(p->viewProj, f.viewProjection);
            SetBlend(BlendMode::Alpha);
            SetZWrite(false);
            if (depth) glEnable(GL_DEPTH_TEST);
            else glDisable(GL_DEPTH_TEST);
            glDrawArrays(GL_LINES, 0, GLsizei(lineScratch.size() / 12));
            ++drawCalls;
        }
        glEnable(GL_DEPTH_TEST);
    }
};

namespace {
// Plain function for the registry; the cast must match the owner pointer that the constructor
// passes.
void ReleaseThunk(void* owner, GpuAssetKind kind, const GpuSlot& slot) {
    static_cast<GlRenderer::Impl*>(owner)->Release(kind, slot);
}

// The screen UI hands textures to ImGui as GL texture names.
GlRenderer::Impl* g_resolving = nullptr;
// Uploads the texture if needed and returns its GL name widened to a pointer, which must not be
// dereferenced. The result is nullptr while no renderer is set.
void* ResolveForGui(const Texture2D& texture) {
    if (!g_resolving) return nullptr;
    GlTexture* g = g_resolving->EnsureTexture(texture);
    return g ? reinterpret_cast<void*>(intptr_t(g->tex)) : nullptr;
}
}  // namespace

// Needs a current GL context. Registers the release callback and the GUI resolver and makes the
// small fallback objects; shaders, asset uploads and screen targets wait until they are needed.
GlRenderer::GlRenderer(bool offscreenScreen) : impl_(std::make_unique<Impl>()) {
    impl_->offscreen = offscreenScreen;
    GpuResourceRegistry::SetReleaser(impl_->id, impl_.get(), &ReleaseThunk);
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &impl_->whiteTex);
    glBindTexture(GL_TEXTURE_2D, impl_->whiteTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenVertexArrays(1, &impl_->emptyVao);
    // Depth 1 is the far plane, so comparisons up to that depth pass and a camera without shadows
    // can sample this texel like a real map.
    const float farDepth = 1.0f;
    glGenTextures(1, &impl_->noShadowTex);
    glBindTexture(GL_TEXTURE_2D, impl_->noShadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &farDepth);
    Impl::ShadowSampling();
    // A quad of size 2 under identity matrices spans clip space from -1 to 1, so Blit covers its
    // whole target.
    impl_->blitQuad = PrimitiveMesh::Quad(2.0f);
    // Room up front saves moving entries and keeps pointers into the pool valid for longer; the
    // pool can still grow beyond it.
    impl_->meshes.reserve(4096);
    g_resolving = impl_.get();
    GuiTextures::SetResolver(&ResolveForGui);
    impl_->textures.reserve(256);
    Log::Info(fmt::format("GlRenderer: {}", DeviceDescription()));
}

// Deletes GL objects, so the context must still be current here.
GlRenderer::~GlRenderer() {
    Impl& m = *impl_;
    // Done first, since the registry was given a raw pointer to this Impl.
    GpuResourceRegistry::ClearReleaser(m.id);
    // A newer renderer may have taken over the GUI resolver, and its registration must stay.
    if (g_resolving == impl_.get()) {
        g_resolving = nullptr;
        GuiTextures::SetResolver(nullptr);
    }
    for (auto& kinds : m.programs)
        for (Program& p : kinds)
            if (p.id) glDeleteProgram(p.id);
    for (Program* p : {&m.depthProgram, &m.skyProgram, &m.lineProgram})
        if (p->id) glDeleteProgram(p->id);
    for (GlMesh& g : m.meshes)
        if (g.used) {
            glDeleteVertexArrays(1, &g.vao);
            glDeleteBuffers(1, &g.vbo);
            glDeleteBuffers(1, &g.ibo);
        }
    for (GlTexture& t : m.textures)
        if (t.used) m.FreeTexture(t);
    if (m.whiteTex) glDeleteTextures(1, &m.whiteTex);
    if (m.noShadowTex) glDeleteTextures(1, &m.noShadowTex);
    if (m.emptyVao) glDeleteVertexArrays(1, &m.emptyVao);
    if (m.lineVao) glDeleteVertexArrays(1, &m.lineVao);
    if (m.lineVbo) glDeleteBuffers(1, &m.lineVbo);
    if (m.shadowFbo) glDeleteFramebuffers(1, &m.shadowFbo);
    if (m.shadowTex) glDeleteTextures(1, &m.shadowTex);
    DeleteTarget(m.screen);
    DeleteTarget(m.override);
}

// glGetString returns null on failure, and a question mark then takes its place.
std::string GlRenderer::DeviceDescription() const {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return fmt::format("{} on {}", version ? version : "?", renderer ? renderer : "?");
}

// Resets the draw count and clears the screen to opaque black. An offscreen target is rebuilt only
// when its size changes, and sizes below 1 become 1 so that it can be made.
void GlRenderer::BeginFrame(int32_t w, int32_t h) {
    Impl& m = *impl_;
    m.drawCalls = 0;
    m.screenW = std::max(w, 1);
    m.screenH = std::max(h, 1);
    if (m.offscreen && (m.screen.width != m.screenW || m.screen.height != m.screenH))
        MakeTarget(m.screen, m.screenW, m.screenH, true);
    glBindFramebuffer(GL_FRAMEBUFFER, m.ScreenFbo());
    glViewport(0, 0, m.ScreenWidth(), m.ScreenHeight());
    // Scissor box and depth mask both limit glClear, so both are opened first.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m.ResetStateCache();
}

// Draws one camera's view. The shadow map comes before the surfaces that sample it, and opaque
// items before transparent ones, which blend with what is already there. Depth writes are back on
// at the end and the cache is reset for whoever draws next.
void GlRenderer::DrawCamera(const CameraFrame& f) {
    Impl& m = *impl_;
    ++m.cameraStamp;
    m.ResetStateCache();
    glFrontFace(GL_CW);  // left-handed meshes: clockwise faces the viewer
    glDisable(GL_SCISSOR_TEST);
    const bool shadows = f.shadows && f.shadowCasters;
    if (shadows) m.ShadowPass(f);

    m.BindTarget(f.target);
    // The pixel rect is in target pixels (a super-sized capture resizes the screen first).
    const GLint vx = GLint(f.pixelRect.x), vy = GLint(f.pixelRect.y);
    const GLsizei vw = GLsizei(f.pixelRect.width), vh = GLsizei(f.pixelRect.height);
    if (vw <= 0 || vh <= 0) return;
    glViewport(vx, vy, vw, vh);
    // The viewport does not limit glClear; the scissor keeps the clears inside this camera's rect
    // and leaves the rest of the target alone.
    glScissor(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    // glDepthMask was called directly, so the cache is updated by hand.
    m.currentZWrite = 1;
    const auto clear = CameraClearFlags(f.clearFlags);
    // A camera that asks for a skybox but has none gets its background colour. Flags that match
    // neither branch keep both colour and depth.
    if (clear == CameraClearFlags::SolidColor || (clear == CameraClearFlags::Skybox && !f.skybox)) {
        glClearColor(f.background.r, f.background.g, f.background.b, f.background.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (clear == CameraClearFlags::Skybox || clear == CameraClearFlags::Depth) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    if (clear == CameraClearFlags::Skybox && f.skybox) m.DrawSky(f);

    glActiveTexture(GL_TEXTURE1);
    // Unit 1 gets a depth texture even without shadows, so the shadow sampler has something valid
    // to read.
    glBindTexture(GL_TEXTURE_2D, shadows ? m.shadowTex : m.noShadowTex);
    glActiveTexture(GL_TEXTURE0);
    if (shadows) m.BindTarget(f.target);  // the shadow pass left its own target bound
    glDepthFunc(GL_LEQUAL);
    if (f.opaque)
        for (size_t i = 0; i < f.opaque->Size(); ++i) m.Draw(f.opaque->Sorted(i), f, shadows);
    if (f.transparent)
        for (size_t i = 0; i < f.transparent->Size(); ++i) m.Draw(f.transparent->Sorted(i), f, shadows);
    m.DrawLines(f);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glUseProgram(0);
    m.ResetStateCache();
}

void GlRenderer::EndFrame() {}

// Draws source over the whole of dest, or of the screen when dest is null, with the material's
// shader or a plain copy. A null source means the material's own texture, or white without a
// material.
void GlRenderer::Blit(const Texture* source, RenderTexture* dest, const Material* material) {
    Impl& m = *impl_;
    m.ResetStateCache();
    m.BindTarget(dest);
    const int32_t w = dest ? dest->Width() : m.ScreenWidth(), h = dest ? dest->Height() : m.ScreenHeight();
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    // With the depth test off GL writes no depth either, so the target's depth is kept.
    glDisable(GL_DEPTH_TEST);
    const ShaderId sid = material ? material->GetShader().Id() : ShaderId::BlitCopy;
    Program* p = m.GetProgram(sid, GeometryKind::Mesh);
    if (!p) return;
    glUseProgram(p->id);
    // These overwrite matrices the program shares with scene draws; the next DrawCamera raises the
    // stamp, so the camera's own are sent again.
    SetMatrix(p->model, Matrix4x4::Identity());
    SetMatrix(p->view, Matrix4x4::Identity());
    SetMatrix(p->proj, Matrix4x4::Identity());
    SetVec4(p->texST, Vector4(1, 1, 0, 0));
    if (material) {
        m.MaterialUniforms(*p, *material, source);
        // MaterialUniforms has just sent the material's tiling, so scale 1 and offset 0 are set
        // once more to show the whole source.
        SetVec4(p->texST, Vector4(1, 1, 0, 0));
        m.SetBlend(material->GetShader().Blend());
    } else {
        m.BindTexture(0, source);
        m.SetBlend(BlendMode::Opaque);
    }
    // The program may still hold a camera's fog from a scene draw, which would tint the copy.
    if (p->fogParams >= 0) glUniform4f(p->fogParams, 0, 0, 0, 0);
    m.SetCull(CullMode::Off);
    GlMesh* g = m.EnsureMesh(*m.blitQuad);
    glBindVertexArray(g->vao);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    ++m.drawCalls;
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
    m.ResetStateCache();
}

// Copies a block of source, or of the screen when source is null, into out as RGBA with the top
// row first; x and y count from the bottom left. Returns false and leaves out alone when clamping
// leaves nothing.
bool GlRenderer::ReadPixels(RenderTexture* source, int32_t x, int32_t y, int32_t w, int32_t h, ImageData& out) {
    Impl& m = *impl_;
    const int32_t tw = source ? source->Width() : m.ScreenWidth(), th = source ? source->Height() : m.ScreenHeight();
    x = std::clamp(x, 0, tw);
    y = std::clamp(y, 0, th);
    // A block over the edge is cut: with tw = 100, x = 90 and w = 20, w becomes 10.
    w = std::clamp(w, 0, tw - x);
    h = std::clamp(h, 0, th - y);
    if (w <= 0 || h <= 0) {
        Log::Error("GlRenderer::ReadPixels: the block lies outside the target");
        return false;
    }
    GLuint fbo = m.ScreenFbo();
    if (source) fbo = m.EnsureTexture(*source)->fbo;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    // The window's framebuffer has a back buffer, while a framebuffer object has colour
    // attachments instead.
    glReadBuffer(fbo == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> raw(size_t(w) * size_t(h) * 4);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    out.width = w;
    out.height = h;
    out.channels = 4;
    out.pixels.resize(raw.size());
    const size_t row = size_t(w) * 4;
    // With h = 3, output row 0 comes from raw row 2 and output row 2 from raw row 0.
    for (int32_t r = 0; r < h; ++r)  // GL rows run from the bottom
        std::copy_n(raw.data() + size_t(h - 1 - r) * row, row, out.pixels.data() + size_t(r) * row);
    for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;  // the screen is opaque
    return true;
}

// Points drawing at the current screen, which is the override target while one is pushed.
void GlRenderer::BindScreenTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, impl_->ScreenFbo());
    glViewport(0, 0, impl_->ScreenWidth(), impl_->ScreenHeight());
}

int64_t GlRenderer::DrawCalls() const { return impl_->drawCalls; }

// Sends later screen drawing to a temporary target of the given size until PopScreenOverride.
// Overrides do not nest: a second push replaces the first.
void GlRenderer::PushScreenOverride(int32_t w, int32_t h) {
    Impl& m = *impl_;
    MakeTarget(m.override, std::max(w, 1), std::max(h, 1), true);
    m.overriding = true;
    glBindFramebuffer(GL_FRAMEBUFFER, m.override.fbo);
    glViewport(0, 0, m.override.width, m.override.height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Deletes the override target, so its pixels must be read before this call. The viewport keeps the
// override's size until BeginFrame, BindScreenTarget or another draw sets it.
void GlRenderer::PopScreenOverride() {
    Impl& m = *impl_;
    m.overriding = false;
    DeleteTarget(m.override);
    glBindFramebuffer(GL_FRAMEBUFFER, m.ScreenFbo());
}

}  // namespace engine
