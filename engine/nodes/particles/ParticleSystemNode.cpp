/*
 * Runs a particle effect as a scene node. An emitter, found by name through the content manager,
 * appends particles to the node's fixed-room array. As a scheduled task, the node ages, moves,
 * colours and scales those particles and writes each as a rotated quad into its mesh, which render
 * draws with the node's material. The texture in use, the emission origin and the optional global
 * parent decide how the quads are textured and in which space they live. collectRenderItems
 * attaches node and emitter to the scene scheduler when enabled, runs pending pregeneration, and
 * queues the node only with a drawable texture and live particles.
 */
#include "engine/nodes/particles/ParticleSystemNode.h"

#include "engine/nodes/NodeDrawing.h"
#include "engine/nodes/particles/DegreeTable.h"
#include "engine/nodes/particles/EmitterProperties.h"
#include "engine/scene/properties/Properties.h"
#include "engine/scene/properties/PropertyDataResource.h"
#include "engine/video/content/manager/CContentManager.h"
#include "engine/video/driver/QuadBatcher.h"
#include "engine/video/driver/Texture.h"
#include "engine/video/driver/VideoDriver.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qe {

namespace {

constexpr f32 kSecondsPerMillisecond = 0.001f;
constexpr u32 kCorners = 4;
constexpr s32 kQuarterTurn = 90;

// Builds a property row for an atlas image: the setter turns any value into an image (null for
// non-images), and the getter wraps the current image as an atlas texture value.
template <AtlasImage* (ParticleSystemNode::*Get)() const, void (ParticleSystemNode::*Set)(AtlasImage*)>
PropertyTableEntry imageEntry(const char* name)
{
    return PropertyTableEntry{string(name),
                              [](ReflectiveObject* object, const PropertyDataRef& value) {
                                  (static_cast<ParticleSystemNode*>(object)->*Set)(propertyToAtlasImage(value));
                              },
                              [](PropertyDataRef& out, const ReflectiveObject* object) {
                                  out = makeAtlasTextureProperty(
                                      (static_cast<const ParticleSystemNode*>(object)->*Get)());
                              }};
}

// colorf::toColor for every float, with four conversions at once: a channel
// beyond the 32-bit range converts to 0x80000000 here and to a multiple of
// 256 there, so its low byte is 0 either way.
color packColor(const colorf& c)
{
#if defined(__SSE2__)
    // Lanes are ordered b, g, r, a and scaled to 0..255, so after packing the u32 holds b in its
    // lowest byte and a in its highest, 0xAARRGGBB.
    const __m128 scaled = _mm_mul_ps(_mm_setr_ps(c.b, c.g, c.r, c.a), _mm_set1_ps(255.0f));
    // Truncation then masking keeps only the low byte; for example, a channel of 1.2 gives 306,
    // then 0x32.
    const __m128i bytes = _mm_and_si128(_mm_cvttps_epi32(scaled), _mm_set1_epi32(0xFF));
    // Every lane is now within 0..255, so the signed and then unsigned saturating packs only
    // narrow each value to one byte.
    const __m128i words = _mm_packs_epi32(bytes, bytes);
    return color(static_cast<u32>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words))));
#else
    return c.toColor();
#endif
}

void addColor(colorf& colour, const colorf& velocity, f32 seconds)
{
    colour.r += velocity.r * seconds;
    colour.g += velocity.g * seconds;
    colour.b += velocity.b * seconds;
    colour.a += velocity.a * seconds;
}

} // namespace

ParticleSystemNode::ParticleSystemNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager)
    : BaseNode(key, parent, sceneManager),
      ScheduledTask(kPeriod),
      m_particles(kDefaultCapacity),
      m_mesh(makeRef<ParticleMesh>())
{
    // Unlike sprites, the layer keeps the default wrap mode and filtering.
    setUpFlatMaterial(m_material, MaterialType::SpriteColorModulate, TextureWrap::Repeat);
}

// The emitter is stopped and detached from m_particles before the array is destroyed; the global
// parent's weak-pointer registration is withdrawn, and the node leaves its scheduler.
ParticleSystemNode::~ParticleSystemNode()
{
    releaseEmitter();
    forgetGlobalParent();
    setScheduler(nullptr);
}

const stringw& ParticleSystemNode::getStaticClassName()
{
    static const stringw name(u"ParticleSystemNode");
    return name;
}

const PropertyTable& ParticleSystemNode::getPropertyTable() const
{
    using Node = ParticleSystemNode;
    static const PropertyTable table =
        makePropertyTable(BaseNode::getPropertyTable(),
                          {
                              propertyEntry<&Node::getEmitterName, &Node::setEmitterName>("EmitterName"),
                              imageEntry<&Node::getAtlasTexture, &Node::setAtlasTexture>("AtlasTexture"),
                              propertyEntry<&Node::getAdditiveBlending, &Node::setAdditiveBlending>("AdditiveBlending"),
                              propertyEntry<&Node::isEnabled, &Node::setEnabled>("Enabled"),
                              propertyEntry<&Node::isEmitterEnabled, &Node::setEmitterEnabled>("EmitterEnabled"),
                              propertyEntry<&Node::getPregenTime, &Node::setPregenTime>("PregenTime"),
                              propertyEntry<&Node::isGlobal, &Node::setGlobal>("Global"),
                              propertyEntry<&Node::getGlobalParentName, &Node::setGlobalParentName>("GlobalParentName"),
                          });
    return table;
}

// ---- Emitter ----

void ParticleSystemNode::releaseEmitter()
{
    if (!m_emitter)
        return;
    // Stopping and detaching come before the reference is dropped, so an emitter still held
    // elsewhere no longer writes into this node's particles.
    m_emitter->stop();
    m_emitter->setParticles(nullptr);
    m_emitter = nullptr;
}

void ParticleSystemNode::adoptEmitter(BaseEmitter* emitter)
{
    m_emitter.assign(emitter);
    if (!m_emitter)
        return;
    m_emitter->setParticles(&m_particles);
    const vector3d origin = getEmissionPosition();
    m_emitter->setOrigin(vector2d(origin.x, origin.y));
    // The node keeps its own copy of the colour stops, which updateParticles interpolates across.
    m_colors = m_emitter->getColors();
    // The emitter's texture is a fallback; getTextureInUse prefers a texture set on the node.
    setEmitterTexture(m_emitter->getAtlasTexture());
}

void ParticleSystemNode::setEmitterName(const stringw& name)
{
    releaseEmitter();
    CContentManager* manager = getContentManager();
    if (!manager)
        return;
    RefPtr<IContent> found;
    // A cached emitter is cloned, so this node drives its own emitter object; otherwise the
    // manager loads one, and either way the RefPtr adopts the new reference.
    if (IContent* cached = manager->findCached(BaseEmitter::kContentType, ContentKey(manager, name)))
        found = RefPtr<IContent>::adopt(cached->cloneAsContent());
    else
        found = RefPtr<IContent>::adopt(manager->load(BaseEmitter::kContentType, name, true));
    // dynamic_cast gives null for content of another class, which adoptEmitter treats as no
    // emitter.
    adoptEmitter(dynamic_cast<BaseEmitter*>(found.get()));
}

stringw ParticleSystemNode::getEmitterName() const
{
    if (!m_emitter)
        return stringw();
    const ContentKey& key = m_emitter->getContentKey();
    // Without a group or a manager, the emitter goes by its own name; otherwise it goes by its
    // group name, made relative by the manager.
    if (key.getGroup() == -1 || !key.getContentManager())
        return stringw(m_emitter->getName());
    return key.getContentManager()->makeRelativePath(key.getGroupName());
}

// ---- Textures ----

AtlasImage* ParticleSystemNode::getTextureInUse() const
{
    return m_particleTexture ? m_particleTexture.get() : m_emitterTexture.get();
}

void ParticleSystemNode::setAtlasTexture(AtlasImage* image)
{
    m_particleTexture.assign(image);
    updateMaterialTexture();
}

void ParticleSystemNode::setEmitterTexture(AtlasImage* image)
{
    m_emitterTexture.assign(image);
    updateMaterialTexture();
}

void ParticleSystemNode::updateMaterialTexture()
{
    AtlasImage* image = getTextureInUse();
    showImageInMaterial(m_material, image);
    // Every existing vertex gets the new corners, since prepareQuads sets them only on vertices it
    // adds.
    if (image)
        m_mesh->setTextureCoordinates(image->getSourceRect());
}

// ---- Switches ----

void ParticleSystemNode::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // Disabling takes the node off the scheduler; collectRenderItems puts an enabled node back
    // when it has none.
    setScheduler(enabled ? sceneScheduler() : nullptr);
}

void ParticleSystemNode::setEmitterEnabled(bool enabled)
{
    m_emitterEnabled = enabled;
    if (!m_emitter)
        return;
    // The origin is refreshed on every toggle, so a restarted emitter begins at the node's current
    // place.
    const vector3d origin = getEmissionPosition();
    m_emitter->setOrigin(vector2d(origin.x, origin.y));
    if (enabled)
        m_emitter->setScheduler(sceneScheduler());
    else
        m_emitter->stop();
}

void ParticleSystemNode::setPregenTime(s32 milliseconds)
{
    m_pregenTime = milliseconds;
    // m_pendingPregen is the time collectRenderItems still owes; setting the time re-arms it.
    m_pendingPregen = milliseconds;
}

void ParticleSystemNode::setGlobalParentName(NameId name)
{
    m_globalParentName = name;
    // The cached parent is dropped, so findGlobalParent looks the new name up again.
    forgetGlobalParent();
}

// ---- Emission space ----

void ParticleSystemNode::forgetGlobalParent()
{
    if (m_globalParent)
        m_globalParent->unregisterWeakPointer(&m_globalParent);
    m_globalParent = nullptr;
}

BaseNode* ParticleSystemNode::findGlobalParent()
{
    // A found parent stays cached through a weak pointer it registers; an empty name means no
    // parent, and a failed search is repeated on every call.
    if (m_globalParent || m_globalParentName.isEmpty())
        return m_globalParent;
    // Only ancestors are searched, nearest first.
    for (BaseNode* node = getParent(); node; node = node->getParent()) {
        if (node->getName() == m_globalParentName) {
            node->registerWeakPointer(&m_globalParent);
            break;
        }
    }
    return m_globalParent;
}

vector3d ParticleSystemNode::getEmissionPosition()
{
    // A non-global system emits at its own origin, since render draws it with the node's own
    // transform.
    if (!m_global)
        return vector3d();
    vector3d position = getAbsoluteTransform().getTranslation();
    // A global system emits at its world position, taken into the global parent's space when there
    // is one; that matches render, which then draws with the parent's transform.
    if (BaseNode* parent = findGlobalParent()) {
        matrix4x4 inverse;
        // A singular parent transform falls back to the origin.
        if (!parent->getAbsoluteTransform().getInverse(inverse))
            return vector3d();
        inverse.transformVect(position);
    }
    return position;
}

// ---- Frame work ----

void ParticleSystemNode::collectRenderItems(RenderQueue& queue)
{
    if (!isVisible())
        return;
    BaseNode::collectRenderItems(queue);
    // An enabled node with no scheduler, such as one enabled before it had a scene scheduler, is
    // attached on its next collection.
    if (m_enabled && !getScheduler())
        setScheduler(sceneScheduler());
    if (m_emitterEnabled && m_emitter) {
        if (!m_emitter->getScheduler())
            m_emitter->setScheduler(sceneScheduler());
        if (m_pregenTime > 0 && m_pendingPregen > 0) {
            // The effect is simulated in whole steps, so the time is rounded up.
            do {
                // Each step runs the emitter before the node, so new particles are aged in the
                // same step.
                m_emitter->run(kPregenStep);
                run(kPregenStep);
                m_pendingPregen -= kPregenStep;
            } while (m_pendingPregen > 0);
            // The loop leaves the pending time at zero or below; it is cleared, so pregeneration
            // runs once until setPregenTime re-arms it.
            m_pendingPregen = 0;
        }
    }
    // The node is queued only with a drawable texture and live particles.
    if (drawableTexture(getTextureInUse()) && !m_particles.empty())
        queue.push_back(RenderItem{this, 0, getAbsoluteDepth()});
}

bool ParticleSystemNode::run(u32 elapsed)
{
    const AtlasImage* image = getTextureInUse();
    // With no particles or no usable texture, nothing ages and false is returned; particles then
    // keep their age until a texture arrives.
    if (m_particles.empty() || !image || !image->getTexture())
        return false;
    if (m_emitter) {
        const vector3d origin = getEmissionPosition();
        // The origin follows the node on every update, so new particles start where the node is
        // now.
        m_emitter->setOrigin(vector2d(origin.x, origin.y));
    }
    // Particles only go in the update, so room for those alive now is enough.
    m_mesh->prepareQuads(m_particles.size(), image->getSourceRect());
    updateParticles(elapsed, QuadShape(*image, getAbsoluteTint()));
    // This is set after the update because removals shrink the count; 10 particles with 3 expiring
    // leave 7 quads, or 14 triangles.
    m_mesh->primitiveCount = m_particles.size() * 2;
    return true;
}

ParticleSystemNode::QuadShape::QuadShape(const AtlasImage& image, color tint)
    : tint(tint), tinted(!(tint == color(0xFFFFFFFFu))), sines(sineTable())
{
    const rect& source = image.getSourceRect();
    const size2du& size = image.getTexture()->getSize();
    // Half the image's size in pixels; a source 0.25 wide on a 256-pixel texture gives 32.
    halfWidth = (source.x2 - source.x1) * static_cast<f32>(size.width) * 0.5f;
    halfHeight = (source.y2 - source.y1) * static_cast<f32>(size.height) * 0.5f;
}

void ParticleSystemNode::updateParticles(u32 elapsed, const QuadShape& shape)
{
    const f32 dt = static_cast<f32>(elapsed) * kSecondsPerMillisecond;
    const u32 colorCount = m_colors.size();
    // n colour stops split the lifetime into n − 1 equal segments; 3 stops give segments of 0.5.
    const f32 segment = colorCount >= 2 ? 1.0f / static_cast<f32>(colorCount - 1) : 1.0f;
    const f32 elapsedMs = static_cast<f32>(elapsed);
    Vertex* vertices = m_mesh->vertices();
    u32 i = 0;
    while (i < m_particles.size()) {
        Particle& p = m_particles[i];
        p.age += elapsed;
        // Age and lifetime are in milliseconds; a particle at or past its lifetime is removed
        // before it is drawn.
        if (p.age >= p.lifetime) {
            // The last particle moves in and is updated in this pass too.
            m_particles.removeAt(i);
            continue;
        }
        // Velocity changes before position, so this step's acceleration already moves the
        // particle.
        p.velocity.x += p.acceleration.x * dt;
        p.velocity.y += p.acceleration.y * dt;
        p.position.x += p.velocity.x * dt;
        p.position.y += p.velocity.y * dt;
        p.angularVelocity += p.angularAcceleration * dt;
        p.angle += p.angularVelocity * dt;

        // With fewer than two stops the colour drifts by its own velocity; otherwise it is set
        // from the stops by age.
        if (colorCount <= 1) {
            addColor(p.colour, p.colourVelocity, dt);
        } else {
            const f32 u = static_cast<f32>(p.age) / static_cast<f32>(p.lifetime);
            // With 3 stops at age 300 of 400 ms: u = 0.75, k = 1 and t = (0.75 − 0.5) × 2 = 0.5,
            // half way through the segment from stop 1 to stop 2.
            const u32 k = static_cast<u32>(u / segment);
            // This guards the k + 1 read; since u < 1 here, it fails only through rounding, and
            // the colour then stays as it was.
            if (k < colorCount - 1) {
                const f32 t = (u - static_cast<f32>(k) * segment) * static_cast<f32>(colorCount - 1);
                p.colour = colorf(m_colors[k + 1].interpolate(m_colors[k], t));
            }
        }

        if (p.startScaleTimeLeft > 0.0f && p.startScaleTime > 0.0f) {
            // During the start ramp the scale grows linearly toward startScale; with a ramp of 200
            // ms and 150 ms left, the scale is 0.25 × startScale, taken before this step's time is
            // subtracted.
            p.scale = (1.0f - p.startScaleTimeLeft / p.startScaleTime) * p.startScale;
            p.startScaleTimeLeft -= elapsedMs;
            if (p.startScaleTimeLeft <= 0.0f)
                p.scale = p.startScale;
        } else {
            p.scale += p.scaleVelocity * dt;
        }
        // Quad i of the mesh belongs to particle i; the mesh was sized for the count before
        // removals, so it always has room.
        writeQuad(p, shape, vertices + i * kCorners);
        ++i;
    }
}

void ParticleSystemNode::writeQuad(const Particle& particle, const QuadShape& shape, Vertex* quad)
{
    const f32 hx = shape.halfWidth * particle.scale;
    const f32 hy = shape.halfHeight * particle.scale;
    // truncateDegrees gives 0..359, so a + 90 stays inside the 450-entry table.
    const s32 a = truncateDegrees(particle.angle);
    const f32 s = shape.sines[a];
    const f32 c = shape.sines[a + kQuarterTurn];
    // g = (-hx, -hy) and p = (hx, -hy), each turned by a.
    const f32 gx = -hx * c + hy * s;
    const f32 gy = -hx * s - hy * c;
    const f32 px = hx * c + hy * s;
    const f32 py = hx * s - hy * c;
    const f32 x = particle.position.x;
    const f32 y = particle.position.y;
    color shade = packColor(particle.colour);
    if (shape.tinted)
        shade = shade.modulate(shape.tint);
    quad[0].position.x = x + gx;
    quad[0].position.y = y + gy;
    quad[1].position.x = x + px;
    quad[1].position.y = y + py;
    quad[2].position.x = x - gx;
    quad[2].position.y = y - gy;
    quad[3].position.x = x - px;
    quad[3].position.y = y - py;
    quad[0].color = shade;
    quad[1].color = shade;
    quad[2].color = shade;
    quad[3].color = shade;
}

void ParticleSystemNode::render(VideoDriver* driver, u32)
{
    if (!driver)
        return;
    // Batched quads are flushed first, so they are drawn before this node changes the transform
    // and material.
    driver->getQuadBatcher()->flush();
    matrix4x4 world;
    // A global system's particles are already in the global parent's space; without a parent,
    // world keeps its default value.
    if (m_global) {
        if (BaseNode* parent = findGlobalParent())
            world = parent->getAbsoluteTransform();
    } else {
        world = getAbsoluteTransform();
        world.m[14] = 0.0f;
    }
    driver->setTransform(TransformState::World, world);
    driver->setMaterial(m_material);
    const ParticleMesh& mesh = *m_mesh;
    const u32 quads = mesh.primitiveCount / 2;
    // One indexed draw covers up to kMaxQuadsPerDraw quads; beyond that, each run is drawn from
    // its own first vertex with the same indices.
    if (quads <= ParticleMesh::kMaxQuadsPerDraw) {
        driver->drawBuffer(&mesh);
    } else {
        // 16-bit indices reach one run of quads at a time.
        const auto* vertices = static_cast<const Vertex*>(mesh.getVertices());
        for (u32 first = 0; first < quads; first += ParticleMesh::kMaxQuadsPerDraw) {
            // For example, 40000 quads draw as runs of 16384, 16384 and 7232.
            const u32 run =
                quads - first < ParticleMesh::kMaxQuadsPerDraw ? quads - first : ParticleMesh::kMaxQuadsPerDraw;
            driver->drawPrimitives(vertices + first * kCorners, run * kCorners, mesh.getIndices(), run * 2,
                                   VertexType::Standard, IndexType::U16, PrimitiveType::Triangles);
        }
    }
    // The world transform is reset afterwards, so later draws do not inherit it.
    driver->setTransform(TransformState::World, matrix4x4());
}

// ---- Copies and files ----

void ParticleSystemNode::copyValuesFrom(BaseNode* source, SceneManager* sceneManager)
{
    BaseNode::copyValuesFrom(source, sceneManager);
    // Base values are copied from any source; the rest only from another particle system.
    if (!source || source == this || !source->isKindOf(kNodeTypeId))
        return;
    auto* other = static_cast<ParticleSystemNode*>(source);
    releaseEmitter();
    if (other->m_emitter) {
        // The source's emitter is cloned, not shared, and bound to this node's array;
        // setEmitterEnabled below sets its origin, and the colours and textures come from the
        // source node.
        m_emitter = RefPtr<BaseEmitter>::adopt(static_cast<BaseEmitter*>(other->m_emitter->cloneAsContent()));
        m_emitter->setParticles(&m_particles);
    }
    // The material is copied before the texture setters, so their updateMaterialTexture calls
    // apply to it.
    m_material = other->m_material;
    setAtlasTexture(other->m_particleTexture.get());
    setEmitterTexture(other->m_emitterTexture.get());
    setEnabled(other->m_enabled);
    setEmitterEnabled(other->m_emitterEnabled);
    setPregenTime(other->m_pregenTime);
    m_global = other->m_global;
    setGlobalParentName(other->m_globalParentName);
    m_colors = other->m_colors;
}

void ParticleSystemNode::writeProperties(Properties& set) const
{
    BaseNode::writeProperties(set);
    // The emitter is written through getEmitterName: its file path when it has one, otherwise its
    // own name.
    if (m_emitter)
        set.setStringW(string("EmitterName"), getEmitterName());
    if (m_particleTexture)
        set.setAtlasTexture(string("ParticleTexture"), m_particleTexture.get());
    // Switches are written only when they differ from what this code leaves implied: additive
    // blending and Global only when on, Enabled and EmitterEnabled only when off.
    if (m_material.additiveBlending)
        set.setBool(string("AdditiveBlending"), true);
    if (!m_enabled)
        set.setBool(string("Enabled"), false);
    if (!m_emitterEnabled)
        set.setBool(string("EmitterEnabled"), false);
    if (m_pregenTime != 0)
        set.setInt(string("PregenTime"), m_pregenTime);
    if (m_global)
        set.setBool(string("Global"), true);
    writeName(set, "GlobalParentName", m_globalParentName);
}

void ParticleSystemNode::readProperties(Properties& set)
{
    BaseNode::readProperties(set);
    const s32 texture = set.indexOf(string("ParticleTexture"));
    // The texture is read under ParticleTexture, the name writeProperties uses.
    if (texture >= 0)
        setAtlasTexture(propertyToAtlasImage(set.getAt(static_cast<u32>(texture))));
    readPresent(set, "AdditiveBlending", m_material.additiveBlending);
    readPresent(set, "Enabled", this, &ParticleSystemNode::setEnabled);
    readPresent(set, "EmitterEnabled", this, &ParticleSystemNode::setEmitterEnabled);
    readPresent(set, "PregenTime", this, &ParticleSystemNode::setPregenTime);
    readPresent(set, "Global", m_global);
    readPresent(set, "GlobalParentName", this, &ParticleSystemNode::setGlobalParentName);
    // The emitter is read last, after Global and GlobalParentName, so adoptEmitter computes the
    // origin with them in place.
    const s32 emitter = set.indexOf(string("EmitterName"));
    if (emitter >= 0)
        setEmitterName(propertyValueToStringw(set.getAt(static_cast<u32>(emitter))));
}

} // namespace qe
