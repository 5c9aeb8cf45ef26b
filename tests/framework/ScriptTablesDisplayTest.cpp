/*
 * Checks the framework's script method tables against the expected lists, then drives live objects
 * through those tables from Lua. The first test compares each registered table with Tables(): its
 * self-check, its count and the name at every index. The fixture tests build objects in a started
 * game, expose them as script globals and run Lua snippets whose result string must be empty. The
 * broad sweep first loads the Describe helpers, which record every Get or Is answer, so it can
 * show that setters called with no value change nothing. Later tests trace concrete behaviour:
 * clamps, mounts, network templates, physics bodies and contacts, and tagged network data on a
 * memory file.
 */
#include "ScriptTableLists.h"
#include "ScriptWorldSupport.h"

#include "collision/Collision_CollisionActor.h"
#include "framework/Velkor_Jukebox.h"
#include "framework/Velkor_NetPlayer.h"
#include "framework/Velkor_ParticleEmitter.h"
#include "framework/Velkor_ParticleSystem.h"
#include "framework/Velkor_Sound.h"
#include "framework/Velkor_Sprite.h"
#include "framework/Velkor_Text.h"
#include "physics/Physics_Force.h"
#include "script/Script_MethodTable.h"

#include "core/Core_MemoryFile.h"

#include <gtest/gtest.h>

#include <cstring>

namespace script_tables_display_test
{

using WorldTest::WorldDisplayTest;

// Walks every expected table in the order Tables() gives them.
TEST(ScriptTablesTest, EveryFrameworkTableHoldsItsMethodsInOrder)
{
    for (const ScriptTables::Table& expected : ScriptTables::Tables())
    {
        // Each failure message is tagged with the type being checked.
        SCOPED_TRACE(expected.type);
        const Script::MethodTable* table = Script::FindMethodTable(expected.type);
        // ASSERT returns from the whole test, so a table that is not found stops the checks for
        // every table after it as well.
        ASSERT_NE(table, nullptr);
        // CheckMethodTable's result is compared with the empty string, so any report it gives
        // fails the test while the name checks below still run.
        EXPECT_EQ(Script::CheckMethodTable(*table), "");
        // Checks the expected list against its own written count before the table is touched, so a
        // list edited without its count fails here and not as a run of shifted-name mismatches.
        ASSERT_EQ(expected.names.size(), expected.count);
        // Only after both counts agree is it sound to index records from 0 to count − 1.
        ASSERT_EQ(table->count, expected.count);
        for (std::size_t i = 0; i < expected.count; ++i)
        {
            // Names are compared by position, so two swapped methods fail at both indices, and a
            // repeated name must sit at each of its places.
            EXPECT_EQ(table->records[i].name, expected.names[i]) << "entry " << i;
        }
    }
}

// A started game with a script state of the test's own, and one live object
// of every framework script class as a script global.
class ScriptTablesDisplayTest : public WorldTest::ScriptWorldDisplayTest
{
protected:
    // Returns whatever script->Run reports. Every test here treats the empty string as a run
    // without error, so a failing assert inside a snippet shows up as a non-empty message.
    std::string Run(const std::string& code) { return script->Run(code); }
};

// Every value a getter gives, as text: tables by their number fields,
// engine objects by their type. The saves folder's listings are left out:
// other test programs write there while this one runs.
constexpr const char* Describe = R"(
    function describe(...)
        local parts = {}
        for i = 1, select('#', ...) do
            local value = select(i, ...)
            if type(value) == "table" then
                local fields = {}
                for _, key in ipairs({"X", "Y", "R", "G", "B", "A"}) do
                    if value[key] ~= nil then fields[#fields + 1] = key .. tostring(value[key]) end
                end
                parts[#parts + 1] = "{" .. table.concat(fields, ",") .. "#" .. #value .. "}"
            elseif type(value) == "userdata" then
                parts[#parts + 1] = "userdata"
            else
                parts[#parts + 1] = tostring(value)
            end
        end
        return table.concat(parts, " ")
    end
    -- The listings of the saves folder answer for every test program run
    -- from this directory at once, not for this game alone.
    shared = {GetSavedGames = true, GetReplayFiles = true}
    function snapshot(object, names)
        local out = {}
        for _, name in ipairs(names) do
            if (name:sub(1, 3) == "Get" or name:sub(1, 2) == "Is") and not shared[name] then
                out[#out + 1] = name .. "=" .. describe(pcall(object[name], object))
            end
        end
        return table.concat(out, "\n")
    end
)";

// Holds one object per framework script type. For each one it loads the registered table's names
// into the Lua global `names` and runs the sweep against `subject`. The Lua snapshot only calls
// methods starting with Get or Is, and it skips the two saves-folder listings.
TEST_F(ScriptTablesDisplayTest, EveryMethodSurvivesMissingAndWrongArgumentsAndSettersWithoutThemChangeNothing)
{
    // Game-object entries are added to this layer below, and the Layer entry is this same layer.
    Velkor::Layer& layer = AddLayer(0.0f, "ground");
    struct Holder
    {
        const char* type;
        Core::RefPtr<Core::Object> object;
    };
    // Each entry names the method table the sweep looks up, so each object must be of the kind
    // that table serves. Objects created here live at least as long as this vector; the layer,
    // level, network engine and game come from the fixture.
    std::vector<Holder> objects = {
        {"GameObject", new WorldTest::Probe("plain")},
        {"Text", new Velkor::Text("words", "")},
        {"Sprite", new Velkor::Sprite()},
        {"Camera", new Velkor::Camera()},
        {"ParticleSystem", new Velkor::ParticleSystem()},
        {"Sound", new Velkor::Sound()},
        {"Layer", &layer},
        {"Level", &Level()},
        {"Viewport", new Velkor::Viewport(0, 0, 32, 24)},
        {"JukeBox", new Velkor::JukeBox()},
        {"ParticleEmitter", new Velkor::ParticleEmitter()},
        {"PointEmitter", new Velkor::PointEmitter()},
        {"LineEmitter", new Velkor::LineEmitter()},
        {"CircleEmitter", new Velkor::CircleEmitter()},
        {"DiskEmitter", new Velkor::DiskEmitter()},
        {"RectangleEmitter", new Velkor::RectangleEmitter()},
        {"FilledRectangleEmitter", new Velkor::FilledRectangleEmitter()},
        {"ZibPlayer", new Velkor::ZibPlayer(3, "ann", true, true, nullptr, nullptr)},
        {"ZibGroup", new Velkor::ZibGroup("team", 4, nullptr)},
        {"ZibNet", game->GetNetworkEngine()},
        {"Game", game.Get()},
    };
    for (Holder& holder : objects)
    {
        // Only game-object kinds go into the layer; dynamic_cast gives null for the rest, which
        // stay outside it.
        if (auto* object = dynamic_cast<Velkor::GameObject*>(holder.object.Get()))
        {
            layer.AddGameObject(object);
        }
    }
    // One frame runs after the additions and before any script touches the objects.
    Tick();
    // The helper chunk only defines functions and the shared table, so it returns nothing. It must
    // be loaded before the sweep, which calls snapshot and describe.
    ASSERT_EQ(Run(Describe), "");
    // The broadcast is a temporary, so the script receives an owned copy tagged with its script
    // type name, not a pointer into this stack frame.
    Script::PushOwnedCopy(script->Get(), Velkor::ZibBroadcast("host", "net", "127.0.0.1:3000"),
                          Velkor::ZibBroadcast::ScriptTypeName);
    lua_setglobal(script->Get(), "subject");
    // This holder has no object, so the loop below skips SetGlobal for it; it is appended after
    // the vector is built and so comes last.
    objects.push_back({"ZibBroadcast", nullptr});

    for (const Holder& holder : objects)
    {
        SCOPED_TRACE(holder.type);
        if (holder.object)
        {
            SetGlobal("subject", holder.object.Get());
        }
        // The table comes from the registry by type name, not from the expected lists, so the
        // sweep covers whatever the registered table actually holds.
        const Script::MethodTable* table = Script::FindMethodTable(holder.type);
        ASSERT_NE(table, nullptr);
        // Builds a Lua array of names in table order. Indices are i + 1 because Lua arrays start
        // at 1 and ipairs stops at the first gap.
        lua_newtable(script->Get());
        for (std::size_t i = 0; i < table->count; ++i)
        {
            lua_pushstring(script->Get(), table->records[i].name);
            // At this point −2 is the new table under the name string just pushed, and rawseti
            // pops that string.
            lua_rawseti(script->Get(), -2, static_cast<int>(i) + 1);
        }
        // Pops the table into the global the sweep reads, leaving the stack as it was before the
        // loop.
        lua_setglobal(script->Get(), "names");
        // Setters first, with nothing to set: every getter answers as
        // before. Then every method without arguments and with arguments of
        // the wrong kinds; a script error is fine, a crash is not.
        EXPECT_EQ(Run(R"(
            local before = snapshot(subject, names)
            for _, name in ipairs(names) do
                if name:sub(1, 3) == "Set" then
                    assert(select('#', subject[name](subject)) == 0, name .. " pushed something")
                end
            end
            local after = snapshot(subject, names)
            assert(before == after, "\n" .. before .. "\n----\n" .. after)
            for _, name in ipairs(names) do
                pcall(subject[name], subject)
                pcall(subject[name], subject, true, {}, true, {}, true, {})
                pcall(subject[name], subject, {}, true, {}, true, {}, true)
            end
        )"),
                  "");
    }
    // Nothing the calls asked for (a quit among them) outlives the test.
    Tick();
}

} // namespace script_tables_display_test

namespace script_tables_display_test
{

// Traces at least one concrete behaviour per table on real objects, including clamps, out-of-range
// indices that give no value, and network templates kept by name.
TEST_F(ScriptTablesDisplayTest, EachTableReachesItsObject)
{
    Velkor::Layer& layer = AddLayer(0.0f, "ground");
    Core::RefPtr<WorldTest::Probe> rock(new WorldTest::Probe("rock"));
    // Pebble is never added to a layer. The script mounts it on rock and registers it as a network
    // template.
    Core::RefPtr<WorldTest::Probe> pebble(new WorldTest::Probe("pebble"));
    Core::RefPtr<Velkor::Text> text(new Velkor::Text("words", ""));
    Core::RefPtr<Velkor::ParticleSystem> particles(new Velkor::ParticleSystem());
    Core::RefPtr<Velkor::Viewport> viewport(new Velkor::Viewport(0, 0, 32, 24));
    Core::RefPtr<Velkor::PointEmitter> emitter(new Velkor::PointEmitter({5.0f, 6.0f}, 90.0f, 90.0f));
    Core::RefPtr<Velkor::ZibPlayer> player(new Velkor::ZibPlayer(3, "ann", true, true, nullptr, nullptr));
    Core::RefPtr<Velkor::ZibGroup> group(new Velkor::ZibGroup("team", 4, nullptr));
    // Only rock and text go into the layer, which the script checks as a count of 2 with rock
    // first.
    layer.AddGameObject(rock.Get());
    layer.AddGameObject(text.Get());
    // One frame runs before the globals are set and the script reads the level and layer.
    Tick();
    SetGlobal("game", game.Get());
    SetGlobal("layer", &layer);
    SetGlobal("rock", rock.Get());
    SetGlobal("pebble", pebble.Get());
    SetGlobal("text", text.Get());
    SetGlobal("particles", particles.Get());
    SetGlobal("viewport", viewport.Get());
    SetGlobal("emitter", emitter.Get());
    SetGlobal("player", player.Get());
    SetGlobal("group", group.Get());

    // Worked cases the script asserts: master volume 12 reads back as 10. Viewport Set(1, 2, −3,
    // 4) reads back a width of 0, and position x 5.9 reads back as 5. Direction (0, 2) gives a
    // rotation angle of 90 and a unit direction with y = 1. The emission rate keeps the last pair,
    // (3, 4).
    EXPECT_EQ(Run(R"(
        -- Game: the level it runs and its clamps.
        assert(game:GetLevelsCount() == 3 and game:GetCurrentLevelIndex() == 0)
        local level = game:GetCurrentLevel()
        game:SetMasterVolume(12)
        assert(game:GetMasterVolume() == 10)
        assert(select('#', game:GetSoundEngine()) == 0)
        assert(select('#', game:GetOnlineSession(0)) == 0)

        -- Level: layers by index and by name, nothing past the end.
        assert(level:GetLayer("ground"):GetName() == "ground")
        assert(level:GetLayer(0):GetIndex() == 0)
        assert(select('#', level:GetLayer(level:GetLayersCount())) == 0)
        assert(select('#', level:GetLayer("nowhere")) == 0)
        assert(#level:GetGameObjectsByName("rock") == 1)
        level:SetClearColor(CreateColor(0.25, 0.5, 0.75, 1))
        assert(level:GetClearColor().G == 0.5)
        level:SetClearColor(0.1)
        assert(level:GetClearColor().R == 0.25)

        -- Layer: objects and static shapes.
        assert(layer:GetGameObjectsCount() == 2)
        assert(layer:GetGameObjects()[1]:GetName() == "rock")
        layer:SetScale(2, 3)
        assert(layer:GetScale().Y == 3)
        layer:SetLayerPartitionColor(CreateColor(0, 1, 0, 1))
        assert(layer:GetLayerPartitionColor().G == 1)

        -- Game object: pose through points, vectors and numbers.
        rock:SetPosition(3, 4)
        assert(rock:GetPosition().X == 3 and rock:GetPositionY() == 4)
        rock:SetPosition(CreatePoint(7, 8))
        assert(rock:GetPositionX() == 7)
        rock:SetDirection(CreateVector(0, 2))
        assert(math.abs(rock:GetRotationAngle() - 90) < 1e-3)
        assert(math.abs(rock:GetDirection().Y - 1) < 1e-6)
        rock:SetModulationG(0.5)
        local color = rock:GetModulationColor()
        assert(color.R == 1 and color.G == 0.5 and color.A == 1)
        assert(rock:GetLayer():GetName() == "ground")
        rock:Mount(pebble)
        assert(rock:GetMountsCount() == 1 and rock:GetMount(0):GetName() == "pebble")
        assert(select('#', rock:GetMount(1)) == 0 and select('#', rock:GetMount(-1)) == 0)
        assert(pebble:IsMounted() and pebble:GetMountSupport():GetName() == "rock")
        rock:SetName("boulder")
        assert(level:GetGameObjectsByName("boulder")[1]:GetID() == rock:GetID())

        -- Text, viewport, particle system, emitter, players and groups.
        text:SetText("other")
        assert(text:GetText() == "other")
        viewport:Set(1, 2, -3, 4)
        local x, y, w, h = viewport:Get()
        assert(x == 1 and y == 2 and w == 0 and h == 4)
        viewport:SetPosition(CreatePoint(5.9, 6))
        assert(viewport:GetPositionX() == 5)
        particles:SetGravity(CreateVector(0, -9))
        assert(particles:GetGravity().Y == -9)
        particles:SetEmissionRate(1)
        particles:SetEmissionRate(2, "many")
        particles:SetEmissionRate(3, 4)
        local low, high = particles:GetEmissionRate()
        assert(low == 3 and high == 4)
        particles:SetEmitter(emitter)
        assert(particles:GetEmitter() ~= nil)
        local at, direction = emitter:GetPositionAndDirection(0)
        assert(at.X == 5 and at.Y == 6 and math.abs(direction.Y - 1) < 1e-6)
        assert(select('#', emitter:GetPositionAndDirection()) == 0)
        assert(player:GetName() == "ann" and player:IsHost() and player:GetID() == 3)
        assert(group:AddPlayer(player) == true and group:AddPlayer(player) == false)
        assert(group:QueryPlayer("ann"):GetID() == 3 and group:QueryPlayer(9) == nil)
        assert(group:GetSize() == 1 and group:RemovePlayer(3) and group:GetSize() == 0)
        -- Network templates: one per name; a removal by owner takes a player.
        local net = game:GetNetworkEngine()
        assert(net:AddBaseNetObject("Pebble", pebble) == true)
        assert(net:AddBaseNetObject("Pebble", rock) == false)
        assert(select('#', net:AddBaseNetObject("Pebble")) == 0)
        net:RemoveNetObjectsControlledBy(player)
        net:RemoveNetObjectsControlledBy()
    )"),
              "");
    // After the script, the name still maps to the first object registered. The later
    // AddBaseNetObject with rock returned false without replacing it, and neither removal by owner
    // dropped it.
    ASSERT_NE(game->GetNetworkEngine()->FindBaseNetObject("Pebble"), nullptr);
    // Pointer equality shows the template is pebble itself, the object the script passed.
    EXPECT_EQ(game->GetNetworkEngine()->FindBaseNetObject("Pebble"), pebble.Get());
}

// A ball with a circle (user id 1) falls onto a static circle (user id 7);
// a block (user id 5) slides into it.
TEST_F(ScriptTablesDisplayTest, ScriptsGiveBodiesAndForcesAndReadContacts)
{
    Velkor::Layer& layer = AddLayer(0.0f, "ground");
    // The layer gets its collision space before the block or the script's static shape adds
    // collision data to it.
    layer.SetCollisionProperties(Math::Vector2D(-512.0f, -384.0f), 1024, 768, 100);
    // Builds an actor with a single animation and frame holding one circle of radius 10 at the
    // origin, tagged with userId. It registers the actor with the game's collision assets and
    // returns a dynamic collision object that uses it. Each call makes and registers a new actor.
    auto circleObject = [this](std::uint32_t userId)
    {
        constexpr float Radius = 10.0f;
        auto* actor = new Collision2D::CollisionActor();
        auto* animation = new Collision2D::CollisionAnimation();
        auto* frame = new Collision2D::CollisionFrame();
        frame->SetBoundingRectangle({Radius, -Radius, Radius, -Radius}, false);
        frame->AddCircle({0.0f, 0.0f}, Radius, userId, false);
        animation->AddCollisionFrame(frame);
        actor->AddCollisionAnimation(animation);
        game->AddCollisionAssets(actor);
        auto* object = new Collision2D::DynamicObject();
        object->AddCollisionData(actor, 0, 0);
        object->SetCanCollid(0, true);
        object->SetCollisionType(1);
        return object;
    };
    Core::RefPtr<WorldTest::Probe> ball(new WorldTest::Probe("ball"));
    Core::RefPtr<WorldTest::Probe> block(new WorldTest::Probe("block"));
    // The block starts at (60, −2); the x velocity of −120 set later in the script moves it toward
    // smaller x.
    block->SetPosition(60.0f, -2.0f);
    // The block gets the layer's engines before its collision and body are added to it.
    block->SetEngines(layer.GetEnginesHandle());
    ASSERT_TRUE(block->AddCollision(circleObject(5), layer.GetCollisionLayerIndex()));
    // The block's body comes from the fixture, while the ball gets its collision and physics only
    // from the script.
    AddBody(*block);
    layer.AddGameObject(ball.Get());
    layer.AddGameObject(block.Get());
    // The script reads this mass back as 1 after attaching it to the ball.
    Physics2D::MassProperties mass(1.0f, 1.0f, {});
    Core::RefPtr<Physics2D::Force> force(new Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), 1.0f));
    SetGlobal("ball", ball.Get());
    SetGlobal("block", block.Get());
    SetGlobal("layer", &layer);
    SetGlobal("force", force.Get());
    // Pushed as Lua values and popped into globals, so the script can pass them to
    // AddPhysicalProperties and AddCollision.
    mass.PushToScript(script->Get());
    lua_setglobal(script->Get(), "mass");
    // The ball's circle carries user id 1, the id the script later checks as its own in
    // IsMyCircleCollided.
    circleObject(1)->PushToScript(script->Get());
    lua_setglobal(script->Get(), "shape");

    // ASSERT, since the waits below depend on these bodies. Velocity (3, 4) reads back a speed of
    // 5 and a direction x of 3 / 5 = 0.6. It is then replaced by (0, −60), so the ball falls onto
    // the static circle with user id 7 at (0, −17). Before the body is added, no velocity comes
    // back at all.
    ASSERT_EQ(Run(R"(
        layer:AddCollisionData(CreatePoint(0, -17), 5, 0, 7)
        ball:AddCollision(shape, layer:GetCollisionId())
        assert(ball:GetCollisionId() ~= 0)
        assert(ball:GetPhysicsId() == 0 and select('#', ball:GetVelocity()) == 0)
        assert(ball:AddPhysicalProperties(mass, 0) == true)
        assert(ball:GetPhysicsId() ~= 0)
        assert(ball:SetVelocity(CreateVector(3, 4)) == true)
        assert(ball:GetSpeed() == 5)
        assert(math.abs(ball:GetVelocityDirection().X - 0.6) < 1e-6)
        assert(ball:SetVelocity(CreateVector(0, -60)) == true)
        assert(ball:AddForce(force) == true)
        assert(ball:GetMassProperties():GetMass() == 1)
        block:SetVelocity(CreateVector(-120, 0))
    )"),
              "");
    // Runs up to 60 frames, reading the Lua expression's numeric value after each one, and returns
    // true on the first non-zero value; a contact that takes longer fails the test.
    auto tickUntil = [this](const std::string& condition)
    {
        for (int i = 0; i < 60; ++i)
        {
            Tick();
            if (script->Number(condition) != 0.0)
            {
                return true;
            }
        }
        return false;
    };
    // Waits until the ball touches a circle before its circle contact records are read.
    ASSERT_TRUE(tickUntil("ball:GetNumberOfCollidedCircles()"));
    // Record index 0 exists, while indices 1 and −1 give nil. The static circle answers to id 7
    // but not 8, and the ball's own circle to 1 but not 2.
    EXPECT_EQ(Run(R"(
        assert(ball:ObjectInCollision())
        assert(ball:IsCollidedWithCircle(7) and not ball:IsCollidedWithCircle(8))
        assert(ball:IsMyCircleCollided(1) and ball:IsMyCircleCollided(1, 7))
        assert(not ball:IsMyCircleCollided(1, 8) and not ball:IsMyCircleCollided(2))
        local record = ball:GetCollidedCircleData(0)
        assert(record.userId == 7 and record.numberOfIntersectedPoints >= 1)
        assert(record.myCircleUserId[1] == 1)
        assert(ball:GetCollidedCircleData(1) == nil and ball:GetCollidedCircleData(-1) == nil)
        assert(select('#', ball:GetTileMapNewEntries_UsingBoundingRectangle(-1, -1, -1, 0, 0, 0)) == 0)
    )"),
              "");
    // Shape contacts between the two, their circles' user ids as recorded.
    ASSERT_TRUE(tickUntil("ball:GetNumberOfCollidedSprites(true)"));
    // Reads the sprite contact with the block through its circle's user id 5 and its collision id.
    // Then it removes the forces, which returns nil, and the body, after which the physics id
    // reads 0 again.
    EXPECT_EQ(Run(R"(
        assert(ball:IsCollidedWithSprite("block", true) and not ball:IsCollidedWithSprite("ball", true))
        assert(ball:GetCollidedSprite(0, true):GetName() == "block")
        assert(select('#', ball:GetCollidedSprite(1, true)) == 0)
        assert(ball:IsCollidedWithSpriteCircle(5) and not ball:IsCollidedWithSpriteCircle(7))
        assert(ball:GetCollidedSpriteData(0, true).id == block:GetCollisionId())
        assert(ball:GetCollidedSpriteData(5, true) == nil)
        assert(ball:RemoveAllForces() == nil)
        assert(ball:RemovePhysicalProperties() == true and ball:GetPhysicsId() == 0)
    )"),
              "");
}

} // namespace script_tables_display_test

namespace script_tables_display_test
{

// "SaveNetworkData" and "LoadNetworkData" on the network data file.
TEST(ScriptValuesTest, ValuesTravelTaggedAndComeBackWithNilForWhatCannot)
{
    // A bare script state with no game; the sprite is pushed into it by hand.
    ScriptTestState script;
    Core::RefPtr<Velkor::Sprite> sprite(new Velkor::Sprite());
    sprite->PushToScript(script.Get());
    lua_setglobal(script.Get(), "sprite");
    // With no network data file attached, SaveNetworkData returns nothing.
    ASSERT_EQ(script.Run("assert(select('#', sprite:SaveNetworkData(1)) == 0)"), "");

    Core::MemoryFile file;
    // From here on, SaveNetworkData writes into this in-memory file.
    sprite->SetNetworkDataFile(&file);
    ASSERT_EQ(script.Run("sprite:SaveNetworkData(true, 2.5, 'a')"), "");
    const std::vector<std::uint8_t> expected = {
        3, 0, 0, 0, 5,   0,   0,   0,   't', 'b', 'o', 'o', 'l', 1,             // count, "tbool" 1
        4, 0, 0, 0, 't', 'n', 'u', 'm', 0,   0,   0,   0,   0,   0, 0x04, 0x40, // "tnum" 2.5
        6, 0, 0, 0, 's', 't', 'r', 'i', 'n', 'g', 1,   0,   0,   0, 'a'};       // "string" "a"
    // Compared byte for byte, so any change to tag names, field widths or byte order fails here.
    EXPECT_EQ(file.GetBuffer(), expected);

    Core::MemoryFile values;
    // A fresh file for values the encoding has no form for, placed between a color table and a
    // number.
    sprite->SetNetworkDataFile(&values);
    ASSERT_EQ(
        script.Run(
            "sprite:SaveNetworkData(CreateColor(0.5, 0.25, 1, 1), coroutine.create(function() end), print, "
            "sprite, {className = 'Other'}, 7)"),
        "");
    // The offsets below follow from the layout tested above: four count bytes, then the 14 bytes
    // of the first tag and its name length. So "Color" spans bytes 18 to 22, and the red
    // component's double starts at 18 + 5 = 23.
    const std::vector<std::uint8_t> bytes = values.GetBuffer();
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.substr(4, 14), std::string("\x06\0\0\0ttable\x05\0\0\0", 14));
    EXPECT_EQ(text.substr(18, 5), "Color");
    double red = 0.0;
    // memcpy reads the double without casting a pointer into the byte buffer, which may be
    // misaligned.
    std::memcpy(&red, bytes.data() + 23, sizeof red);
    EXPECT_EQ(red, 0.5);
    // The thread travels as "nil", so the list reads on to its end.
    EXPECT_EQ(text.substr(55, 7), std::string("\x03\0\0\0nil", 7));

    // Reads back the very bytes just written.
    Core::MemoryFile back(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    sprite->SetNetworkDataFile(&back);
    // Six values come back in order. Only the color table and the number survive; the rest come
    // back as nil.
    EXPECT_EQ(script.Run(R"(
        local color, thread, fn, user, other, seven = sprite:LoadNetworkData()
        assert(color.className == "Color" and color.R == 0.5 and color.G == 0.25)
        assert(thread == nil and fn == nil and user == nil and other == nil and seven == 7)
    )"),
              "");

    // A count the payload cannot hold gives nothing at all.
    const std::vector<std::uint8_t> lying = {0x40, 0x42, 0x0F, 0x00, 3, 0, 0, 0, 'n', 'i', 'l'};
    // Reading this buffer must give no values at all, not a partial list.
    Core::MemoryFile million(lying.data(), static_cast<std::uint32_t>(lying.size()));
    sprite->SetNetworkDataFile(&million);
    EXPECT_EQ(script.Run("assert(select('#', sprite:LoadNetworkData()) == 0)"), "");
    // Detaches the stack-local file before it goes out of scope at the end of the test.
    sprite->SetNetworkDataFile(nullptr);
}

} // namespace script_tables_display_test
