// The level recipe: every level is the same skeleton (three layers, one
// camera, one viewport, the music of the played levels) filled by the
// object builders from the content tables, each layer then reading its
// static collision file.
#include "collision/Collision_DynamicObject.h"
#include "core/Core_Assert.h"
#include "core/Core_String.h"
#include "framework/Velkor_Camera.h"
#include "framework/Velkor_Game.h"
#include "framework/Velkor_Jukebox.h"
#include "framework/Velkor_Layer.h"
#include "framework/Velkor_Level.h"
#include "framework/Velkor_Network.h"
#include "framework/Velkor_Sound.h"
#include "framework/Velkor_SpriteAnimation.h"
#include "framework/Velkor_Text.h"
#include "framework/Velkor_Viewport.h"
#include "levels/Brillow_ClassMakers.h"
#include "levels/Brillow_MyLevelFactory.h"
#include "physics/Physics_MassProperties.h"

#include <algorithm>

namespace
{

// Which jukebox BuildLevel gives a level: None leaves the level without one, while Menu and Game
// each make a fresh jukebox through the matching music setup.
enum class Music : std::uint8_t
{
    None,
    Menu,
    Game,
};

// A layer's collision area as BuildLevel passes it to SetCollisionProperties: it starts at (x, y)
// and reaches x + width and y + height, so Field runs from -512 to 512 across and from -384 to 384
// down.
struct Bounds
{
    float x;
    float y;
    std::int32_t width;
    std::int32_t height;
};

// One level's row: the bounds of layers 0 to 2 in layer order, then the level's music.
struct SkeletonRow
{
    Bounds layerBounds[LayersPerLevel];
    Music music;
};

// Field matches the 1024 by 768 viewport, centred on the origin; Small is an 800 by 600 area with
// the same centre.
constexpr Bounds Field{-512.0f, -384.0f, 1024, 768};
constexpr Bounds Small{-400.0f, -300.0f, 800, 600};

// Collision bounds of the HUD layer, "layer1" and "layer2", and the music.
constexpr SkeletonRow Skeleton[MyLevelFactory::LevelCount] = {
    {{Small, Field, Small}, Music::Menu},
    {{{-451.0f, -300.0f, 851, 707}, {-944.0f, -572.0f, 1920, 1097}, Small}, Music::Game},
    {{Small, Field, Small}, Music::None},
    {{Small, Field, Small}, Music::None},
    {{Field, {-670.0f, -476.0f, 1327, 860}, Field}, Music::Game},
    {{Field, Field, Field}, Music::None},
    {{Field, Field, Field}, Music::None},
    {{Field, Field, Field}, Music::None},
    {{Field, Field, Field}, Music::None},
};

// Layer 0 takes its name from the level instead, so its null entry is never read: BuildLevel looks
// up only indices 1 and 2.
constexpr const char* LayerNames[LayersPerLevel] = {nullptr, "layer1", "layer2"};
// 927.058 = 384 / tan 22.5 degrees: there a 45 degree view spans the
// viewport's 768 units.
constexpr float LayerDepths[LayersPerLevel] = {0.0f, 0.0f, 927.058f};
// The last argument of every layer's SetCollisionProperties call, the same for all layers of all
// levels.
constexpr std::int32_t CellSize = 100;
constexpr float CameraFieldOfView = 45.0f;
// 64 of 255 as a fraction, about 0.251, used for the viewport's red, green and blue clear
// channels.
constexpr float ClearGrey = 64.0f / 255.0f;
// The intensity handed to every sound the builders make, whatever its row says.
constexpr float SoundIntensity = 10.0f;

// Without a game the prefix is empty, so resource paths are used with no directory in front.
std::string GameDirectory(const Velkor::Game* game)
{
    return game != nullptr ? game->GetDirectory() : std::string();
}

// A network client builds no collision objects or bodies: the host's
// simulation moves its objects.
bool IsNetworkClient(const Velkor::Game* game)
{
    // A game with no network engine, or one not in a network game, counts as local; only a joined
    // non-host is a client.
    Velkor::ZibNet* network = game != nullptr ? game->GetNetworkEngine() : nullptr;
    return network != nullptr && network->IsNetworkGame() && !network->IsHost();
}

// "\Resources\Animations\BG.png" -> "BG".
std::string AnimationName(const std::string& path)
{
    // rfind cuts at the last dot only, so "a.b.png" gives "a.b", and a name with no dot comes back
    // whole.
    std::string name = Core::GetFileName(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

// Precondition: index is below LevelCount, which CreateLevel checks before calling. The level, its
// camera and its objects are kept per index, but layers_ and viewport_ hold only one level's worth
// and each build overwrites them, so they name the level built last. The builders read layers_, so
// the layers, camera and viewport are made before any content.
Velkor::Level* MyLevelFactory::BuildLevel(std::uint32_t index)
{
    ENGINE_ASSERT(index < LevelCount);
    const SkeletonRow& skeleton = Skeleton[index];
    const std::string name = GetLevelName(index);

    Velkor::Level* level = MakeLevelObject(index);
    level->SetGame(GetGame());
    // Stored before the content is built, so GetBuiltLevel already answers for this index while
    // the builders run.
    levels_[index] = level;
    level->SetName(name);
    level->SetClearBackBuffer(false);

    // Each Menu or Game level makes a new jukebox and overwrites the stored pointer; level0,
    // level1 and TutorialLevel get music, and the other levels get none.
    if (skeleton.music == Music::Menu)
    {
        SetupMenuMusic();
        level->SetJukeBox(menuJukeBox_);
    }
    else if (skeleton.music == Music::Game)
    {
        SetupGameMusic();
        level->SetJukeBox(gameJukeBox_);
    }

    for (std::uint32_t i = 0; i < LayersPerLevel; ++i)
    {
        // The HUD layer and layer1 share depth 0; only layer2 sits deeper.
        auto* layer = new ("Brillow_LevelRecipe", __LINE__) Velkor::Layer(LayerDepths[i], level->GetEnginesHandle());
        layers_[i] = layer;
        // For level 0 the names come out as "level0_HUD", "layer1" and "layer2"; layer 0 is the
        // only layer named after the level.
        layer->SetName(i == 0 ? name + "_HUD" : std::string(LayerNames[i]));
        // Layer 0 keeps whatever scale and rotation the Layer constructor gives it; layers 1 and 2
        // are set to unit scale and no rotation.
        if (i != 0)
        {
            layer->SetScale(1.0f, 1.0f);
            layer->SetRotation(0.0f);
        }
        // For level 1, layer 1 spans from (-944, -572) to (976, 525), well beyond the viewport's
        // 1024 by 768.
        const Bounds& bounds = skeleton.layerBounds[i];
        layer->SetCollisionProperties(Math::Vector2D(bounds.x, bounds.y), bounds.width, bounds.height,
                                      CellSize);
    }

    // One camera per level, kept by index, placed at the origin and added to layer 2, the deepest
    // layer.
    auto* camera = new ("Brillow_LevelRecipe", __LINE__) Velkor::Camera(CameraFieldOfView);
    cameras_[index] = camera;
    camera->SetName("camera0");
    camera->SetPosition(Math::Vector2D(0.0f, 0.0f));
    layers_[2]->AddGameObject(camera, false, nullptr);

    // The viewport covers 1024 by 768 from (0, 0), the same size as Field; each build makes a new
    // one and replaces viewport_.
    viewport_ = new ("Brillow_LevelRecipe", __LINE__) Velkor::Viewport(0, 0, 1024, 768);
    viewport_->SetClearColor(ClearGrey, ClearGrey, ClearGrey, 1.0f);
    viewport_->SetCamera(camera);

    // Layers join the level in index order, HUD first.
    for (Velkor::Layer* layer : layers_)
    {
        level->AddLayer(layer);
    }
    level->AddViewport(viewport_);

    // Content is built one layer at a time, so objects_ lists a level's objects layer by layer.
    for (std::uint32_t i = 0; i < LayersPerLevel; ++i)
    {
        BuildLayer(index, i);
    }
    // The count rises before OnLevelBuilt runs, so the hook already sees this level in
    // GetLevelsBuilt.
    ++levelsBuilt_;
    OnLevelBuilt(index);
    return level;
}

// Each row becomes one object on the layer, in table order; a row that is none of the three kinds
// is passed over. The static collision file is read only after all of the layer's objects have
// been added.
void MyLevelFactory::BuildLayer(std::uint32_t level, std::uint32_t layer)
{
    for (const ContentRow& row : GetLayerContent(level, layer))
    {
        if (const auto* sprite = std::get_if<SpriteRow>(&row))
        {
            BuildSprite(level, layer, *sprite);
        }
        else if (const auto* text = std::get_if<TextRow>(&row))
        {
            BuildText(level, layer, *text);
        }
        else if (const auto* sound = std::get_if<SoundRow>(&row))
        {
            BuildSound(level, layer, *sound);
        }
    }
    // The network block asks who hosts and does nothing with the answer.
    LoadLayerCollisions(level, layer);
}

void MyLevelFactory::BuildSprite(std::uint32_t level, std::uint32_t layerIndex, const SpriteRow& row)
{
    Velkor::Layer* layer = layers_[layerIndex];
    const std::string directory = GameDirectory(GetGame());
    Velkor::Sprite::AnimationList animations;
    for (const AnimationRow& animationRow : row.animations)
    {
        std::vector<float> delays;
        for (const FrameDelays& run : animationRow.delays)
        {
            // Frame delays come as runs: {3, 0.1} and {1, 0.5} expand to 0.1, 0.1, 0.1, 0.5, one
            // entry per frame.
            delays.insert(delays.end(), run.count, run.seconds);
        }
        Core::RefPtr<Velkor::SpriteAnimation> animation(
            new ("Brillow_LevelRecipe", __LINE__) Velkor::SpriteAnimation(
                directory + animationRow.sheet, animationRow.columns, animationRow.rows, delays));
        // The animation is named after its sheet file without the extension.
        animation->SetName(AnimationName(animationRow.sheet));
        animations.push_back(animation);
    }
    Velkor::Sprite* sprite = MakeSpriteObject(row.className, animations);
    // Its collision object and body go to the layer's engines before it joins.
    sprite->SetEngines(layer->GetEnginesHandle());
    // Asked once, for both the collision object and the body.
    const bool client = IsNetworkClient(GetGame());
    if (row.collision && !client)
    {
        auto* dynamic = new ("Brillow_LevelRecipe", __LINE__) Collision2D::DynamicObject();
        // The row's actor goes through GetActor, which yields null for any index from 42 on; a
        // negative actor converts to a large unsigned index and also yields null.
        dynamic->AddCollisionData(GetActor(static_cast<std::uint32_t>(row.actor)), 0, 0);
        dynamic->SetCollisionType(row.collision->type);
        dynamic->SetCollisionThickness(row.collision->thickness);
        dynamic->SetBoundingRectangleCheckingTileMap(true);
        // The collision z is clamped into a byte: 300 becomes 255 and -1 becomes 0.
        dynamic->SetZCollision(static_cast<std::uint8_t>(std::clamp(row.collision->z, 0, 255)));
        for (const std::int32_t z : row.collision->collidesWith)
        {
            // Each listed z is clamped to 0 through 254, one less than the collision z allows, so
            // 255 and above become 254.
            dynamic->SetCanCollid(static_cast<std::uint8_t>(std::clamp(z, 0, 254)), true);
        }
        dynamic->SetUpdateOnIdle(row.collision->updateOnIdle);
        // Registered in the collision layer of the sprite's own layer.
        sprite->AddCollision(dynamic, layer->GetCollisionLayerIndex());
    }
    sprite->SetName(row.name);
    sprite->SetCollisionActorIndex(row.actor);
    sprite->SetOpacity(row.opacity);
    sprite->Play(row.playing);
    sprite->SetPosition(row.position);
    // Starts at frame 0 of the row's start animation.
    sprite->SetCurrentAnimationIndex(row.startAnimation, false);
    sprite->SetCurrentFrameIndex(0, false);
    sprite->SetLoop(row.looping);
    sprite->SetAnimationSpeed(1.0f);
    sprite->SetFlipHorizontal(false);
    sprite->SetFlipVertical(false);
    sprite->SetLifeTime(0.0f);
    sprite->SetVisible(row.visible);
    sprite->SetRotationAngle(0.0f);
    sprite->SetScale(1.0f, 1.0f);
    sprite->SetCenter(Math::Vector2D(0.0f, 0.0f));
    sprite->SetZOrder(row.depth);
    // HUD objects are those flagged in the row, plus everything on layer 0 of level0 and level1;
    // on layer 0 of any later level, only flagged rows become HUD.
    if (row.hud || (layerIndex == 0 && level <= 1))
    {
        sprite->SetHUDObject(true);
    }
    // A physics body is added only for rows that ask for one, and never on clients; it starts at
    // rest, with the centre reset to the origin first.
    if (row.body && !client)
    {
        sprite->SetCenter(Math::Vector2D(0.0f, 0.0f));
        const Physics2D::MassProperties mass(1.0f, 0.0f, Math::Vector2D(0.0f, 0.0f));
        sprite->AddPhysicalProperties(mass, 0);
        sprite->SetVelocity(Math::Vector2D(0.0f, 0.0f));
        sprite->SetAngularVelocity(0.0f);
    }
    layer->AddGameObject(sprite, false, nullptr);
    // Recorded per level in build order, which GetBuiltObjects hands back.
    objects_[level].push_back(sprite);
}

// Text is always visible and fully opaque, unlike sprites, which take both from the row; the HUD
// rule matches BuildSprite.
void MyLevelFactory::BuildText(std::uint32_t level, std::uint32_t layerIndex, const TextRow& row)
{
    Velkor::Text* text =
        MakeTextObject(row.className, row.text, GameDirectory(GetGame()) + "\\Resources\\Fonts\\" + row.font);
    text->SetName(row.name);
    text->SetPosition(row.position);
    text->SetLifeTime(0.0f);
    text->SetVisible(true);
    text->SetRotationAngle(0.0f);
    text->SetScale(1.0f, 1.0f);
    text->SetCenter(Math::Vector2D(0.0f, 0.0f));
    text->SetOpacity(1.0f);
    text->SetZOrder(row.depth);
    if (row.hud || (layerIndex == 0 && level <= 1))
    {
        text->SetHUDObject(true);
    }
    layers_[layerIndex]->AddGameObject(text, false, nullptr);
    objects_[level].push_back(text);
}

void MyLevelFactory::BuildSound(std::uint32_t level, std::uint32_t layerIndex, const SoundRow& row)
{
    // Listener-relative; load parameter 0 and load flag 0 let the sound
    // engine choose between streaming and loading whole.
    Velkor::Sound* sound =
        MakeSoundObject(row.className, layers_[layerIndex]->GetEnginesHandle(),
                        GameDirectory(GetGame()) + "\\Resources\\Sounds\\" + row.file, 0,
                        SoundIntensity, row.looping ? 1 : 0, 0.0f, 0);
    // A sound the maker could not create is skipped: it joins no layer and is not recorded in
    // objects_.
    if (sound == nullptr)
    {
        return;
    }
    sound->SetName(row.name);
    sound->SetPosition(row.position);
    sound->SetVolume(row.volume);
    sound->SetPitch(1.0f);
    sound->SetLifeTime(0.0f);
    layers_[layerIndex]->AddGameObject(sound, false, nullptr);
    objects_[level].push_back(sound);
}

// For level 4, layer 2 the file is "\Resources\Layers Collisions\level4_layer2.txt" under the game
// directory. The list records the path without the directory, and before the read, so a file that
// fails to read is still listed.
void MyLevelFactory::LoadLayerCollisions(std::uint32_t level, std::uint32_t layer)
{
    const std::string path = "\\Resources\\Layers Collisions\\level" + std::to_string(level) + "_layer" +
                             std::to_string(layer) + ".txt";
    collisionFilesRead_.push_back(path);
    layers_[layer]->ReadInformation_StaticCollision(GameDirectory(GetGame()) + path);
}
