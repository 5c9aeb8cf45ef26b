/*
 * Lists, for each framework script class, the method names its script table must hold, in the
 * order the table holds them, along with the entry count each table must have. The game object's
 * list is the base: Kind copies it in order, removes the given names and appends a class's own
 * names, so Text, Sprite, Camera, ParticleSystem and Sound all begin with its filtered prefix.
 * Tables gathers every class's type string, count and list into one vector that the tests walk.
 * The list functions return references to function-local statics built on first use, while Kind
 * and Tables build new vectors on each call.
 */
#pragma once

// The method tables of the framework's script classes, name by name in
// table order, as the game's scripts expect them.

#include <string>
#include <vector>

namespace ScriptTables
{

using Names = std::vector<std::string>;

// Base list, used twice: whole as the GameObject table, and as the prefix that Kind filters for
// the derived kinds. Its 111 entries match the count Tables gives GameObject. An entry added,
// removed or moved here also shifts every Kind-built table, and those counts must then change with
// it.
inline const Names& GameObjectNames()
{
    // A function-local static is built on the first call, once even with concurrent callers, and
    // lives until program exit, so callers may keep the returned reference.
    static const Names names = {"ObjectFunction",
                                "AddManagedObject",
                                "Mount",
                                "UnMount",
                                "GetMount",
                                "GetMountsCount",
                                "IsMounted",
                                "GetMountSupport",
                                "GetLayer",
                                "SetName",
                                "GetName",
                                "GetID",
                                "SetLifeTime",
                                "GetLifeTime",
                                "GetAge",
                                "ResetAge",
                                "SetVisible",
                                "GetVisible",
                                "Destroy",
                                "IsDestroyed",
                                "SetPosition",
                                "SetPositionX",
                                "SetPositionY",
                                "GetPosition",
                                "GetPositionX",
                                "GetPositionY",
                                "SetOldPosition",
                                "SetZOrder",
                                "GetZOrder",
                                "SetRotationAngle",
                                "SetOldRotationAngle",
                                "GetRotationAngle",
                                "SetDirection",
                                "SetDirectionX",
                                "SetDirectionY",
                                "GetDirection",
                                "GetDirectionX",
                                "GetDirectionY",
                                "SetScale",
                                "SetScaleX",
                                "SetScaleY",
                                "GetScale",
                                "GetScaleX",
                                "GetScaleY",
                                "SetCenter",
                                "SetCenterX",
                                "SetCenterY",
                                "GetCenter",
                                "GetCenterX",
                                "GetCenterY",
                                "SetModulationColor",
                                "SetModulationR",
                                "SetModulationG",
                                "SetModulationB",
                                "GetModulationColor",
                                "GetModulationR",
                                "GetModulationG",
                                "GetModulationB",
                                "SetOpacity",
                                "GetOpacity",
                                "AddCollision",
                                "RemoveCollision",
                                "ObjectInCollision",
                                "GetCollisionId",
                                "GetCollisionObject",
                                "GetTileMapCollisionObject",
                                "AddPhysicalProperties",
                                "RemovePhysicalProperties",
                                "SetMassProperties",
                                "GetMassProperties",
                                "GetCenterOfMass",
                                "SetVelocity",
                                "GetVelocity",
                                "SetAngularVelocity",
                                "GetAngularVelocity",
                                "SetSpeed",
                                "GetSpeed",
                                "SetVelocityDirection",
                                "GetVelocityDirection",
                                "AddForce",
                                "RemoveForce",
                                "RemoveAllForces",
                                "GetPhysicsId",
                                "GetNetworkKeyboard",
                                "GetNetworkMouse",
                                "GetNetworkOwner",
                                "ChangeNetworkOwner",
                                "GetNumberOfCollidedSprites",
                                "GetNumberOfCollidedCircles",
                                "GetNumberOfCollidedLineSegments",
                                "GetNumberOfCollidedTileMaps",
                                "GetCollidedSprite",
                                "GetCollidedTileMap",
                                "IsCollidedWithSprite",
                                "IsCollidedWithSpriteLineSegment",
                                "IsCollidedWithSpriteCircle",
                                "IsCollidedWithLineSegment",
                                "IsCollidedWithCircle",
                                "IsCollidedWithTileMap",
                                "IsMyLineSegmentCollided",
                                "IsMyCircleCollided",
                                "GetTileMapNewEntries_UsingBoundingRectangle",
                                "GetTileMapStaticEntries_UsingBoundingRectangle",
                                "GetTileMapNewEntries_UsingHotSpot",
                                "GetTileMapStaticEntries_UsingHotSpot",
                                "GetCollidedCircleData",
                                "GetCollidedLineSegmentData",
                                "GetCollidedTileMapData",
                                "GetCollidedSpriteData",
                                "SetScript",
                                "RunScript"};
    return names;
}

// The game object's list without some entries, then `own`.
inline Names Kind(const Names& without, const Names& own)
{
    // Built fresh on each call and returned by value, so each caller owns its copy and the static
    // lists stay untouched.
    Names names;
    // Walking the base list in its own order keeps the surviving names in base-list order; only
    // the dropped slots close up, and every later index moves down by one per dropped name before
    // it.
    for (const std::string& name : GameObjectNames())
    {
        // The flag starts clear for each base name, so a match for one name never carries over to
        // the next.
        bool dropped = false;
        for (const std::string& other : without)
        {
            // Every name in `without` is compared, even after a match; the flag only records
            // whether any matched. Duplicates in `without` change nothing, and a name that is not
            // in the base list is ignored without any notice.
            dropped = dropped || other == name;
        }
        // A name that occurs twice in the base list would be dropped, or kept, at both of its
        // places.
        if (!dropped)
        {
            names.push_back(name);
        }
    }
    // Own names go after all kept base names and are not checked against them, so a name already
    // kept would appear twice. Worked count for Sprite: 111 base names, one dropped, 43 own,
    // giving 110 + 43 = 153.
    names.insert(names.end(), own.begin(), own.end());
    return names;
}

// Five entries that Text, Camera, ParticleSystem and Sound leave out of the base list; Sprite
// drops only ChangeNetworkOwner and keeps the four collided-data getters. Each name occurs once in
// the base list, so every kind built with this list keeps 111 − 5 = 106 base names before its own.
// Text then reaches 106 + 7 = 113, Camera 106 + 8 = 114 and Sound 106 + 17 = 123.
inline const Names& RecordTables()
{
    static const Names names = {"ChangeNetworkOwner", "GetCollidedCircleData", "GetCollidedLineSegmentData",
                                "GetCollidedTileMapData", "GetCollidedSpriteData"};
    return names;
}

// Game's table, written out whole with 60 entries, the count Tables checks. It shares only
// ObjectFunction and AddManagedObject with the base list, and AddManagedObject sits last here, not
// second as in the base list.
inline const Names& GameNames()
{
    static const Names names = {"ObjectFunction",
                                "SetTitle",
                                "GetTitle",
                                "SetIcon",
                                "GetIcon",
                                "GetDirectory",
                                "GetExecutableName",
                                "GetExecutableNameNoExtension",
                                "GetCurrentLevel",
                                "GetCurrentLevelIndex",
                                "GetLevelsCount",
                                "GoToLevel",
                                "GoToNextLevel",
                                "GoToPreviousLevel",
                                "GoToLastLevel",
                                "GoToFirstLevel",
                                "GoToStartingLevel",
                                "RestartLevel",
                                "Save",
                                "Load",
                                "GetCollisionEngine",
                                "GetPhysicsEngine",
                                "GetNetworkEngine",
                                "GetSoundEngine",
                                "GetSceneGraph",
                                "SetMasterVolume",
                                "GetMasterVolume",
                                "GetResolutionWidth",
                                "GetResolutionHeight",
                                "AddCollisionAssets",
                                "GetCollisionAssets",
                                "NetworkStart",
                                "NetworkShutdown",
                                "HostNetworkGame",
                                "JoinNetworkGame",
                                "IsNetworkGame",
                                "IsServer",
                                "GetOnlineSessionsCount",
                                "GetOnlineSession",
                                "ReplayRecordingStart",
                                "ReplayRecordingStop",
                                "ReplayStart",
                                "ReplayStop",
                                "GetReplayFiles",
                                "GetSavedGames",
                                "SetDesiredFrameRate",
                                "LockFrameRate",
                                "IsFrameRateLocked",
                                "GetDesiredFrameRate",
                                "GetCurrentFrameRate",
                                "GetKeyboard",
                                "GetMouse",
                                "SetVSync",
                                "IsVSync",
                                "ToggleFullScreen",
                                "IsFullScreen",
                                "AutoToggleFullScreen",
                                "Exit",
                                "SetOneWayCollision",
                                "AddManagedObject"};
    return names;
}

// Level's 21 entries. ObjectFunction and AddManagedObject lead and SetScript and RunScript close,
// as in the base list, but the list is written out whole instead of being built with Kind.
inline const Names& LevelNames()
{
    static const Names names = {"ObjectFunction",
                                "AddManagedObject",
                                "SetName",
                                "GetName",
                                "AddLayer",
                                "GetLayersCount",
                                "GetLayer",
                                "AddViewport",
                                "RemoveViewport",
                                "GetViewportsCount",
                                "GetViewport",
                                "CreateJukeBox",
                                "GetJukeBox",
                                "SetClearBackBuffer",
                                "GetClearBackBuffer",
                                "SetClearColor",
                                "GetClearColor",
                                "GetGameObjects",
                                "GetGameObjectsByName",
                                "SetScript",
                                "RunScript"};
    return names;
}

// Layer's 27 entries. Unlike Game and Level, it has no ObjectFunction or AddManagedObject entry,
// and it starts with SetName.
inline const Names& LayerNames()
{
    static const Names names = {"SetName",
                                "GetName",
                                "SetZOrder",
                                "GetZOrder",
                                "SetScale",
                                "GetScale",
                                "SetRotation",
                                "GetRotation",
                                "GetIndex",
                                "GetLayerCollision",
                                "AddGameObject",
                                "AddNetworkGameObject",
                                "RemoveGameObject",
                                "AddCollisionData",
                                "ReadInformation_StaticCollision",
                                "SetCollisionProperties",
                                "GetCollisionId",
                                "GetGameObjects",
                                "GetGameObjectsCount",
                                "SetVisibleCollisionData",
                                "GetVisibleCollisionData",
                                "SetCollisionDataColor",
                                "GetCollisionDataColor",
                                "SetVisibleLayerPartition",
                                "GetVisibleLayerPartition",
                                "SetLayerPartitionColor",
                                "GetLayerPartitionColor"};
    return names;
}

// The sprite's own entries after the game object's.
inline const Names& SpriteOwnNames()
{
    // 43 entries. Kind appends them after the base list minus ChangeNetworkOwner, so the first own
    // entry, SaveNetworkData, lands at index 110 of the Sprite table.
    static const Names names = {"SaveNetworkData",
                                "LoadNetworkData",
                                "SetFlipHorizontal",
                                "SetFlipVertical",
                                "GetFlipHorizontal",
                                "GetFlipVertical",
                                "GetCurrentFrameDelay",
                                "GetFrameDelay",
                                "GetFramesCount",
                                "GetFrameWidth",
                                "GetFrameHeight",
                                "SetCurrentFrameIndex",
                                "GetCurrentFrameIndex",
                                "IsEndOfAnimation",
                                "SetLoop",
                                "GetLoop",
                                "GoToFirstFrame",
                                "GoToLastFrame",
                                "SetAnimationSpeed",
                                "GetAnimationSpeed",
                                "Play",
                                "Stop",
                                "Pause",
                                "IsPlaying",
                                "IsPaused",
                                "GetAnimationsCount",
                                "SetCurrentAnimationIndex",
                                "GetCurrentAnimationIndex",
                                "SetCurrentAnimationName",
                                "GetCurrentAnimationName",
                                "IsInViewport",
                                "SetHUDObject",
                                "IsHUDObject",
                                "SetCollisionActorIndex",
                                "SetVisibleCollisionData",
                                "GetVisibleCollisionData",
                                "SetCollisionDataColor",
                                "GetCollisionDataColor",
                                "SetVisibleBoundingRectangle",
                                "GetVisibleBoundingRectangle",
                                "SetBoundingRectangleColor",
                                "GetBoundingRectangleColor",
                                "Clone"};
    return names;
}

// The particle system's own entries after the game object's.
inline const Names& ParticleSystemOwnNames()
{
    // 40 entries, appended after the 106 base names left once RecordTables is removed, which gives
    // the ParticleSystem count 106 + 40 = 146.
    static const Names names = {"SaveNetworkData",
                                "LoadNetworkData",
                                "SetSrcBlendFactor",
                                "GetSrcBlendFactor",
                                "SetDstBlendFactor",
                                "GetDstBlendFactor",
                                "IsInViewport",
                                "SetHUDObject",
                                "IsHUDObject",
                                "SetUseLocalCoordinates",
                                "GetUseLocalCoordinates",
                                "SetEmitter",
                                "GetEmitter",
                                "SetGravity",
                                "GetGravity",
                                "SetEmissionRate",
                                "GetEmissionRate",
                                "SetRecycleParticles",
                                "GetRecycleParticles",
                                "SetDestroyIfNotRecycling",
                                "GetDestroyIfNotRecycling",
                                "SetParticleStartingColor",
                                "GetParticleStartingColor",
                                "SetParticleEndingColor",
                                "GetParticleEndingColor",
                                "SetParticleLifeTime",
                                "GetParticleLifeTime",
                                "SetParticleRotationSpeed",
                                "GetParticleRotationSpeed",
                                "SetParticleSpeed",
                                "GetParticleSpeed",
                                "SetParticleStartingScale",
                                "GetParticleStartingScale",
                                "SetParticleEndingScale",
                                "GetParticleEndingScale",
                                "SetParticleDirection",
                                "GetParticleDirection",
                                "Reset",
                                "Clone",
                                "WarmUp"};
    return names;
}

// One expectation: the type string a method table is looked up by, the number of entries it must
// hold, and the name at each index. The count is kept apart from the names so a test can check the
// list's own length against it as well as the table's.
struct Table
{
    std::string type;
    // Written by hand next to each list. For Kind-built lists it must equal the surviving base
    // names plus the own names, so editing either list means editing this number too.
    std::size_t count;
    Names names;
};

// Builds a new vector on every call, and the Kind results inside it are recomputed each time. The
// order of entries is the order the tests walk them, and each type string must be a name a method
// table is registered under, or the lookup in the tests finds nothing.
inline std::vector<Table> Tables()
{
    // One six-entry list shared by all seven emitter types below, so every emitter table must hold
    // the same names at the same indices.
    const Names emitter = {"ObjectFunction", "GetPositionAndDirection", "Clone", "SetScript",
                           "RunScript",      "AddManagedObject"};
    // Literal lists such as Viewport, JukeBox, SpriteAnimation and the Zib types carry counts
    // written beside them that must be kept in step by hand; the tests check each count against
    // the list's length before any table is read.
    std::vector<Table> tables = {
        {"Game", 60, GameNames()},
        {"GameObject", 111, GameObjectNames()},
        {"Text", 113,
         Kind(RecordTables(), {"SaveNetworkData", "LoadNetworkData", "SetText", "GetText", "SetHUDObject",
                               "IsHUDObject", "Clone"})},
        {"Sprite", 153, Kind({"ChangeNetworkOwner"}, SpriteOwnNames())},
        {"Level", 21, LevelNames()},
        {"Layer", 27, LayerNames()},
        {"Viewport", 20, {"GetWidth",     "GetHeight",    "Set",           "Get",           "SetWidth",
                          "SetHeight",    "SetPosition",  "SetPositionX",  "SetPositionY",  "GetPosition",
                          "GetPositionX", "GetPositionY", "SetClearColor", "GetClearColor", "SetCamera",
                          "GetCamera",    "SetName",      "GetName",       "SetBackground", "GetBackground"}},
        {"Camera", 114,
         Kind(RecordTables(), {"SaveNetworkData", "LoadNetworkData", "SetFOV", "GetFOV", "UpdateFromKeyboard",
                               "MakeActiveListener", "IsActiveListener", "Clone"})},
        {"ParticleSystem", 146, Kind(RecordTables(), ParticleSystemOwnNames())},
        {"Sound", 123,
         Kind(RecordTables(), {"SaveNetworkData", "LoadNetworkData", "GetFileName", "Play", "Stop", "Pause",
                               "Rewind", "IsPlaying", "SetVolume", "GetVolume", "SetPitch", "GetPitch",
                               "SetIntensity", "GetIntensity", "SetLooping", "GetLooping", "Clone"})},
        {"JukeBox",
         17,
         {"PlayMusic", "SetCurrentPlaylist", "StopMusic", "PauseMusic", "RewindMusic", "IsPlaying",
          "SetMusicVolume", "GetMusicVolume", "SetRepeat", "GetRepeat", "SetShuffle", "GetShuffle",
          "SetFadeTime", "GetFadeTime", "GetCurrentTrack", "NextTrack", "PreviousTrack"}},
        {"SpriteAnimation",
         11,
         {"SetName", "SetName", "GetName", "GetFrameWidth", "GetFrameHeight", "GetFramesCount",
          "GetFrameDelay", "SetLoopStartingFrame", "GetLoopStartingFrame", "SetLoopEndingFrame",
          "GetLoopEndingFrame"}},
        {"ZibPlayer", 5, {"GetName", "IsLocal", "IsHost", "GetID", "GetPingTime"}},
        {"ZibGroup",
         7,
         {"GetName", "GetID", "GetOwner", "GetSize", "AddPlayer", "RemovePlayer", "QueryPlayer"}},
        {"ZibBroadcast",
         5,
         {"GetHostName", "GetNetworkID", "GetSessionMaxPlayers", "GetSessionPlayersNumber",
          "IsPasswordProtected"}},
        {"ZibNet",
         14,
         {"AddBaseNetObject", "RemoveNetObjectsControlledBy", "CreateGroup", "DestroyGroup",
          "SendTextMessage", "SendTextMessageToPlayer", "SendDataMessage", "SendDataMessageToPlayer",
          "QueryPlayer", "QueryGroup", "GetSessionPlayers", "GetSessionPlayersNumber", "GetLocalPlayer",
          "GetBroadcastTimeOut"}},
    };
    // Appended after the initializer, so the emitter types come last in the returned vector, in
    // this order.
    for (const char* type : {"ParticleEmitter", "PointEmitter", "LineEmitter", "CircleEmitter", "DiskEmitter",
                             "RectangleEmitter", "FilledRectangleEmitter"})
    {
        // Each entry gets its own copy of the shared emitter list, so later changes to one entry's
        // names would not reach the others.
        tables.push_back({type, 6, emitter});
    }
    return tables;
}

} // namespace ScriptTables
