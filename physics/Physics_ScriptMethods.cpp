// Script methods of the physics classes: "PhysicsEngine", "RigidBody",
// "MassProperties", "Force" (and its kinds), "Forces" and "Joint" (and its
// kinds). They keep the rules of Script_Accessors.h: a method marked "needs
// n" in Physics_ScriptTables.h does nothing and pushes nothing with fewer
// arguments; setters of one value take only a value of their kind; nothing
// raises a script error, so no call unwinds past a counted reference. Ids
// keep their low 32 bits; ids and counts are pushed as unsigned 32-bit
// values, flags as 1 or 0.
#include "physics/Physics_Contact.h"
#include "physics/Physics_Force.h"
#include "physics/Physics_Forces.h"
#include "physics/Physics_Joint.h"
#include "physics/Physics_PhysicsEngine.h"
#include "physics/Physics_RigidBody.h"
#include "physics/Physics_ScriptTables.h"
#include "script/Script_Accessors.h"
#include "script/Script_Binding.h"
#include "script/Script_Lua.h"
#include "script/Script_MethodTable.h"
#include "script/Script_Values.h"

#include <cmath>
#include <string_view>

namespace
{

using namespace Physics2D;
using Math::Vector2D;
using Script::HasNumber;
using Script::IsTable;
using Script::PushNumber;
using Script::PushUnsigned;
using Script::ToNumber;
using Script::ToUInt32;
using Script::ToVector;
using Script::Accessors::Getter;
using Script::Accessors::MatrixGetter;
using Script::Accessors::Needs;
using Script::Accessors::NumberGetter;
using Script::Accessors::NumberSetter;
using Script::Accessors::PointGetter;
using Script::Accessors::PointSetter;
using Script::Accessors::PushObjectOrNil;
using Script::Accessors::UnsignedGetter;
using Script::Accessors::VectorGetter;
using Script::Accessors::VectorSetter;

// The registrars further down take these names by position, so the order decides which name gets
// which registration; ToJoint accepts a userdata typed with any of them, "Contact" included.
constexpr const char* JointTypeNames[] = {"Joint",       "JointNail",  "JointHinge",        "JointSpring",
                                          "JointSlider", "JointFixed", "JointAngularMotor", "Contact"};
// ToForce accepts these four names, and each one is registered with the same Force method table
// further down.
constexpr const char* ForceTypeNames[] = {"Force", "ConstantForce", "GravityForce", "DragForce"};

// Returns 1, the number of values pushed; every method here returns its own push count to Lua.
int PushFlag(lua_State* state, bool value)
{
    // This is an integer, not a Lua boolean. A Lua condition treats 0 as true, so scripts must
    // compare the result with 1 rather than test it directly.
    lua_pushinteger(state, value ? 1 : 0);
    return 1;
}

// The shapes of this module's own results: flags as 1 or 0, bodies as
// themselves (nil for none).
template <class T, auto Get> int FlagNumberGetter(T& object, lua_State* state)
{
    // Joins the shared Getter to PushFlag, so a bool getter such as Joint::IsActive reaches the
    // script as 1 or 0.
    return Getter<T, Get, PushFlag>(object, state);
}

template <class T, auto Get> int BodyGetter(T& object, lua_State* state)
{
    // Pushes the returned RigidBody pointer as a body userdata, or nil when the pointer is null,
    // for example a Force with no body bound.
    return Getter<T, Get, PushObjectOrNil<RigidBody>>(object, state);
}

// Serves names that stay in the method lists but have no operation; returning 0 gives the script
// no values, whatever it passed.
template <class T> int DoesNothing(T&, lua_State*)
{
    return 0;
}

template <class T, std::size_t N> T* ToAnyOf(lua_State* state, int index, const char* const (&names)[N])
{
    // Reads the argument's script type name. A value that has none yields null at once.
    const char* type = Script::GetTypeName(state, index);
    if (type == nullptr)
    {
        return nullptr;
    }
    // Compares the text through string_view, not the pointers, so a matching name from any source
    // works. For example "JointHinge" matches the third entry and is read back under that same
    // name.
    for (const char* name : names)
    {
        if (std::string_view(type) == name)
        {
            return static_cast<T*>(Script::ToObject(state, index, name));
        }
    }
    // Any other type, such as a "RigidBody" passed where a joint is wanted, yields null.
    return nullptr;
}

RigidBody* ToBody(lua_State* state, int index)
{
    // This literal must equal the name the RigidBody table is registered under further down, or no
    // body would read back.
    return Script::ToObject<RigidBody>(state, index, "RigidBody");
}

MassProperties* ToMass(lua_State* state, int index)
{
    // MassProperties::ScriptTypeName is also the name BodyGetMassProperties pushes its copies
    // under and the name the mass table is registered with, so those copies read back here.
    return Script::ToObject<MassProperties>(state, index, MassProperties::ScriptTypeName);
}

Joint* ToJoint(lua_State* state, int index)
{
    return ToAnyOf<Joint>(state, index, JointTypeNames);
}

Force* ToForce(lua_State* state, int index)
{
    return ToAnyOf<Force>(state, index, ForceTypeNames);
}

// Writes X and Y into the table argument at `index`.
void FillVector(lua_State* state, int index, const Vector2D& value)
{
    // A non-table argument is left untouched; callers still push their found flag.
    if (!IsTable(state, index))
    {
        return;
    }
    // `index` must be positive. Each push moves the stack top, so a negative index would point at
    // the pushed number instead of the table. Callers pass 2.
    lua_pushnumber(state, value.x);
    lua_setfield(state, index, "X");
    lua_pushnumber(state, value.y);
    lua_setfield(state, index, "Y");
}

// --- PhysicsEngine ------------------------------------------------------------

int EngineAddRigidBody(PhysicsEngine& engine, lua_State* state)
{
    // There is no argument check here: whatever ToBody returns for argument 1, null included, goes
    // to AddRigidBody, and the script gets no result.
    engine.AddRigidBody(ToBody(state, 1));
    return 0;
}

int EngineRemoveRigidBody(PhysicsEngine& engine, lua_State* state)
{
    engine.RemoveRigidBody(ToUInt32(state, 1));
    return 0;
}

int EngineAddJoint(PhysicsEngine& engine, lua_State* state)
{
    if (!Needs(state, 3))
    {
        return 0;
    }
    // The two ids pick the bodies to connect. The third argument may be any joint kind name. A
    // null return from AddJoint reaches the script as nil.
    Joint* joint = engine.AddJoint(ToUInt32(state, 1), ToUInt32(state, 2), ToJoint(state, 3));
    if (joint == nullptr)
    {
        lua_pushnil(state);
        return 1;
    }
    // The joint is pushed under Joint::ScriptTypeName whatever kind was passed in, so the script
    // gets the base view back.
    Script::PushObject(state, joint, Joint::ScriptTypeName);
    return 1;
}

int EngineRemoveJoint(PhysicsEngine& engine, lua_State* state)
{
    if (Needs(state, 1))
    {
        // An argument that is not a joint kind reaches RemoveJoint as null.
        engine.RemoveJoint(ToJoint(state, 1));
    }
    return 0;
}

int EngineAddContact(PhysicsEngine& engine, lua_State* state)
{
    if (!Needs(state, 3))
    {
        return 0;
    }
    // Only userdata typed exactly "Contact" is read here, though ToJoint would also accept it.
    Contact* contact = engine.AddContact(ToUInt32(state, 1), ToUInt32(state, 2),
                                         Script::ToObject<Contact>(state, 3, "Contact"));
    if (contact == nullptr)
    {
        lua_pushnil(state);
        return 1;
    }
    // The contact is pushed as "Contact", which is one of the names the joint method table is
    // registered under, so SetActive, IsActive and GetBody1/GetBody2 work on the result.
    Script::PushObject(state, contact, "Contact");
    return 1;
}

int EngineRemoveContact(PhysicsEngine& engine, lua_State* state)
{
    if (Needs(state, 1))
    {
        engine.RemoveContact(Script::ToObject<Contact>(state, 1, "Contact"));
    }
    return 0;
}

int EngineGetRigidBody(PhysicsEngine& engine, lua_State* state)
{
    if (!Needs(state, 1))
    {
        return 0;
    }
    // GetRigidBody returns a handle; Get() yields its raw pointer, which PushObjectOrNil turns
    // into nil when it is null.
    return PushObjectOrNil(state, engine.GetRigidBody(ToUInt32(state, 1)).Get());
}

int EngineGetRigidBodyList(PhysicsEngine& engine, lua_State* state)
{
    const auto& bodies = engine.GetRigidBodies();
    // Presizes the array part with one slot per body, then fills keys in slot order: slot 0 goes
    // to key 1, slot 4 to key 5.
    lua_createtable(state, static_cast<int>(bodies.size()), 0);
    for (std::size_t i = 0; i < bodies.size(); ++i)
    {
        // A null slot pushes nil, and storing nil leaves that key absent, so the length operator
        // on the result may stop before later bodies.
        PushObjectOrNil(state, bodies[i].Get());
        // Index -2 is the new table, which sits just below the body pushed onto the stack.
        lua_rawseti(state, -2, static_cast<int>(i + 1));
    }
    return 1;
}

int EngineSetMassProperties(PhysicsEngine& engine, lua_State* state)
{
    if (!Needs(state, 2))
    {
        return 0;
    }
    // The second argument is the source. If it is not MassProperties, the && below short-circuits,
    // the engine is not called and 0 is pushed.
    const MassProperties* mass = ToMass(state, 2);
    return PushFlag(state, mass != nullptr && engine.SetMassProperties(ToUInt32(state, 1), *mass));
}

int EngineGetMassProperties(PhysicsEngine& engine, lua_State* state)
{
    if (!Needs(state, 2))
    {
        return 0;
    }
    MassProperties* mass = ToMass(state, 2);
    // The script's MassProperties userdata is the destination and is filled in place through the
    // reference; its contents mean something only when 1 is pushed.
    return PushFlag(state, mass != nullptr && engine.GetMassProperties(ToUInt32(state, 1), *mass));
}

int EngineSetRigidBodyOrientation(PhysicsEngine& engine, lua_State* state)
{
    if (!Needs(state, 2))
    {
        return 0;
    }
    return PushFlag(state, engine.SetRigidBodyOrientation(ToUInt32(state, 1), ToNumber(state, 2)));
}

int EngineSetRigidBodyVelocity(PhysicsEngine& engine, lua_State* state)
{
    if (!Needs(state, 2))
    {
        return 0;
    }
    // Checked before ToVector so that a non-table never reaches the body: the answer is 0 and
    // nothing changes.
    if (!IsTable(state, 2))
    {
        return PushFlag(state, false);
    }
    const Vector2D velocity = ToVector(state, 2);
    return PushFlag(state, engine.SetRigidBodyVelocity(ToUInt32(state, 1), velocity));
}

int EngineGetRigidBodyVelocity(PhysicsEngine& engine, lua_State* state)
{
    if (!Needs(state, 2))
    {
        return 0;
    }
    Vector2D velocity;
    const bool found = engine.GetRigidBodyVelocity(ToUInt32(state, 1), velocity);
    // The script's table is written only when the id is found; otherwise it keeps its old X and Y.
    if (found)
    {
        FillVector(state, 2, velocity);
    }
    return PushFlag(state, found);
}

int EngineSetRigidBodyAngularVelocity(PhysicsEngine& engine, lua_State* state)
{
    if (!Needs(state, 2))
    {
        return 0;
    }
    return PushFlag(state, engine.SetRigidBodyAngularVelocity(ToUInt32(state, 1), ToNumber(state, 2)));
}

int EngineGetRigidBodyCenterOfMass(PhysicsEngine& engine, lua_State* state)
{
    if (!Needs(state, 2))
    {
        return 0;
    }
    Vector2D center;
    const bool found = engine.GetRigidBodyCenterOfMass(ToUInt32(state, 1), center);
    // Same rule as the velocity getter: the point table changes only on 1.
    if (found)
    {
        FillVector(state, 2, center);
    }
    return PushFlag(state, found);
}

int EngineRemoveRigidBodyForce(PhysicsEngine& engine, lua_State* state)
{
    if (!Needs(state, 2))
    {
        return 0;
    }
    // Takes two ids: the body, then the force id that AddForce returned for that body.
    return PushFlag(state, engine.RemoveRigidBodyForce(ToUInt32(state, 1), ToUInt32(state, 2)));
}

int EngineRemoveAllRigidBodyForces(PhysicsEngine& engine, lua_State* state)
{
    // Two arguments are demanded, but only the first, the body id, is read; the method list allows
    // anything as the second.
    if (!Needs(state, 2))
    {
        return 0;
    }
    return PushFlag(state, engine.RemoveAllRigidBodyForces(ToUInt32(state, 1)));
}

int EngineReset(PhysicsEngine& engine, lua_State*)
{
    engine.Reset();
    return 0;
}

int EngineGetPlusInfinity(PhysicsEngine&, lua_State* state)
{
    // These getters ignore the engine they are called on and read class-wide values through static
    // calls, so every engine gives the same answer.
    return PushNumber(state, PhysicsEngine::GetPlusInfinity());
}

int EngineGetMinusInfinity(PhysicsEngine&, lua_State* state)
{
    // The minus value is the plus value negated; for example, a plus infinity of 1e30 gives -1e30.
    return PushNumber(state, -PhysicsEngine::GetPlusInfinity());
}

int EngineGetSimulationStep(PhysicsEngine&, lua_State* state)
{
    return PushNumber(state, PhysicsEngine::GetSimulationStep());
}

int EngineGetSimulationInverseStep(PhysicsEngine&, lua_State* state)
{
    return PushNumber(state, PhysicsEngine::GetSimulationInverseStep());
}

int EngineSetMaximumSimulationStep(PhysicsEngine&, lua_State* state)
{
    if (Needs(state, 1))
    {
        // This setter is static too, so it changes the maximum step for every engine at once.
        PhysicsEngine::SetMaximumSimulationStep(ToNumber(state, 1));
    }
    return 0;
}

int EngineGetMaximumSimulationStep(PhysicsEngine&, lua_State* state)
{
    return PushNumber(state, PhysicsEngine::GetMaximumSimulationStep());
}

int EngineSetAccuracy(PhysicsEngine& engine, lua_State* state)
{
    if (Needs(state, 1))
    {
        // The count is converted by ToUInt32 before it reaches SetAccuracy.
        engine.SetAccuracy(ToUInt32(state, 1));
    }
    return 0;
}

int EngineGetScale(PhysicsEngine&, lua_State* state)
{
    return PushNumber(state, PhysicsEngine::GetScale());
}

int EngineGetEpsilon(PhysicsEngine&, lua_State* state)
{
    return PushNumber(state, PhysicsEngine::GetEpsilon());
}

int EngineGetStaticBody(PhysicsEngine&, lua_State* state)
{
    // The static body is class-wide and is pushed as a body userdata, or as nil when it is null.
    return PushObjectOrNil(state, PhysicsEngine::GetStaticBody());
}

using Script::Method;

// Each entry pairs a script name with its native function. The DoesNothing entries keep their
// names callable with no effect. The count given to MakeMethods must match the entries listed.
constexpr auto kEngineMethods = Script::MakeMethods<39>(
    Method<&EngineAddRigidBody>("AddRigidBody"), Method<&DoesNothing<PhysicsEngine>>("CloneRigidBody"),
    Method<&EngineRemoveRigidBody>("RemoveRigidBody"), Method<&EngineAddJoint>("AddJoint"),
    Method<&EngineRemoveJoint>("RemoveJoint"), Method<&EngineAddContact>("AddContact"),
    Method<&EngineRemoveContact>("RemoveContact"), Method<&EngineGetRigidBody>("GetRigidBody"),
    Method<&EngineGetRigidBodyList>("GetRigidBodyList"),
    Method<&EngineSetMassProperties>("SetMassProperties"),
    Method<&EngineGetMassProperties>("GetMassProperties"),
    Method<&EngineSetRigidBodyOrientation>("SetRigidBodyOrientation"),
    Method<&DoesNothing<PhysicsEngine>>("GetRigidBodyOrientation"),
    Method<&EngineSetRigidBodyVelocity>("SetRigidBodyVelocity"),
    Method<&EngineGetRigidBodyVelocity>("GetRigidBodyVelocity"),
    Method<&EngineSetRigidBodyAngularVelocity>("SetRigidBodyAngularVelocity"),
    Method<&DoesNothing<PhysicsEngine>>("GetRigidBodyAngularVelocity"),
    Method<&EngineGetRigidBodyCenterOfMass>("GetRigidBodyCenterOfMass"),
    Method<&DoesNothing<PhysicsEngine>>("AddRigidBodyForce"),
    Method<&EngineRemoveRigidBodyForce>("RemoveRigidBodyForce"),
    Method<&EngineRemoveAllRigidBodyForces>("RemoveAllRigidBodyForces"),
    Method<&NumberSetter<PhysicsEngine, &PhysicsEngine::Update>>("Update"),
    Method<&NumberSetter<PhysicsEngine, &PhysicsEngine::PostCollisionUpdate>>("PostCollisionUpdate"),
    Method<&DoesNothing<PhysicsEngine>>("SetContactListUpdate"),
    Method<&DoesNothing<PhysicsEngine>>("SetContactListUpdateData"),
    Method<&DoesNothing<PhysicsEngine>>("GetContactListUpdateData"), Method<&EngineReset>("Reset"),
    Method<&EngineGetPlusInfinity>("GetPlusInfinity"), Method<&EngineGetMinusInfinity>("GetMinusInfinity"),
    Method<&EngineGetSimulationStep>("GetSimulationStep"),
    Method<&EngineGetSimulationInverseStep>("GetSimulationInverseStep"),
    Method<&EngineSetMaximumSimulationStep>("SetMaximumSimulationStep"),
    Method<&EngineGetMaximumSimulationStep>("GetMaximumSimulationStep"),
    Method<&EngineSetAccuracy>("SetAccuracy"),
    Method<&UnsignedGetter<PhysicsEngine, &PhysicsEngine::GetAccuracy>>("GetAccuracy"),
    Method<&NumberSetter<PhysicsEngine, &PhysicsEngine::SetScale>>("SetScale"),
    Method<&EngineGetScale>("GetScale"), Method<&EngineGetEpsilon>("GetEpsilon"),
    Method<&EngineGetStaticBody>("GetStaticBody"));
// Binds kEngineMethods to PhysicsEngine::ScriptTypeName. The registrar is a namespace-scope
// object, so it is built when this file's globals are initialized.
const Script::MethodTableRegistrar g_engineTable(PhysicsEngine::ScriptTypeName, kEngineMethods);

// --- RigidBody ----------------------------------------------------------------

int BodySetMassProperties(RigidBody& body, lua_State* state)
{
    // The body changes only when argument 1 reads as MassProperties; anything else leaves it
    // unchanged and pushes nothing.
    if (const MassProperties* mass = ToMass(state, 1))
    {
        body.SetMassProperties(*mass);
    }
    return 0;
}

int BodyGetMassProperties(RigidBody& body, lua_State* state)
{
    // A copy the script owns: the body's own value may change or go.
    Script::PushOwnedCopy(state, body.GetMassProperties(), MassProperties::ScriptTypeName);
    return 1;
}

int BodyAddForce(RigidBody& body, lua_State* state)
{
    // The force is read through ToForce, so any of the four force kinds is accepted. The id
    // AddForce returns is pushed unsigned, and RemoveForce takes that id.
    return PushUnsigned(state, body.AddForce(ToForce(state, 1)));
}

int BodyRemoveForce(RigidBody& body, lua_State* state)
{
    return PushFlag(state, body.RemoveForce(ToUInt32(state, 1)));
}

int BodyRemoveAllForces(RigidBody& body, lua_State* state)
{
    // The flag pushed is whatever RemoveAllForces reports.
    return PushFlag(state, body.RemoveAllForces());
}

// Vector, point, number and matrix members go through the shared Accessors templates, so the
// module-wide setter rule applies to them without code here.
constexpr auto kBodyMethods = Script::MakeMethods<19>(
    Method<&BodySetMassProperties>("SetMassProperties"), Method<&BodyGetMassProperties>("GetMassProperties"),
    Method<&VectorSetter<RigidBody, &RigidBody::SetVelocity>>("SetVelocity"),
    Method<&VectorGetter<RigidBody, &RigidBody::GetVelocity>>("GetVelocity"),
    Method<&NumberSetter<RigidBody, &RigidBody::SetAngularVelocity>>("SetAngularVelocity"),
    Method<&NumberGetter<RigidBody, &RigidBody::GetAngularVelocity>>("GetAngularVelocity"),
    Method<&PointSetter<RigidBody, &RigidBody::SetPosition>>("SetPosition"),
    Method<&PointGetter<RigidBody, &RigidBody::GetPosition>>("GetPosition"),
    Method<&NumberSetter<RigidBody, &RigidBody::SetOrientation>>("SetOrientation"),
    Method<&NumberGetter<RigidBody, &RigidBody::GetOrientation>>("GetOrientation"),
    Method<&MatrixGetter<RigidBody, &RigidBody::GetMatrix>>("GetMatrix"),
    Method<&MatrixGetter<RigidBody, &RigidBody::GetRotationMatrix>>("GetRotationMatrix"),
    Method<&MatrixGetter<RigidBody, &RigidBody::GetInverseMatrix>>("GetInverseMatrix"),
    Method<&PointGetter<RigidBody, &RigidBody::GetCenterOfMass>>("GetCenterOfMass"),
    Method<&DoesNothing<RigidBody>>("SetData"), Method<&DoesNothing<RigidBody>>("GetData"),
    Method<&BodyAddForce>("AddForce"), Method<&BodyRemoveForce>("RemoveForce"),
    Method<&BodyRemoveAllForces>("RemoveAllForces"));
// This literal must stay equal to the one ToBody reads, or bodies passed to engine, force and
// joint methods would not convert.
const Script::MethodTableRegistrar g_bodyTable("RigidBody", kBodyMethods);

// --- MassProperties -----------------------------------------------------------

constexpr auto kMassMethods = Script::MakeMethods<8>(
    Method<&NumberSetter<MassProperties, &MassProperties::SetMass>>("SetMass"),
    Method<&NumberGetter<MassProperties, &MassProperties::GetMass>>("GetMass"),
    Method<&NumberGetter<MassProperties, &MassProperties::GetInverseMass>>("GetInverseMass"),
    Method<&NumberSetter<MassProperties, &MassProperties::SetInertia>>("SetInertia"),
    Method<&NumberGetter<MassProperties, &MassProperties::GetInertia>>("GetInertia"),
    Method<&NumberGetter<MassProperties, &MassProperties::GetInverseInertia>>("GetInverseInertia"),
    Method<&PointSetter<MassProperties, &MassProperties::SetCenterOfMass>>("SetCenterOfMass"),
    Method<&PointGetter<MassProperties, &MassProperties::GetCenterOfMass>>("GetCenterOfMass"));
// Registered under the same name ToMass reads and BodyGetMassProperties pushes, so the three stay
// in step.
const Script::MethodTableRegistrar g_massTable(MassProperties::ScriptTypeName, kMassMethods);

// --- Force and its kinds -------------------------------------------------------

int ForceInitialize(Force& force, lua_State* state)
{
    // Whatever ToBody returns goes straight to SetBody, so a non-body argument passes null.
    force.SetBody(ToBody(state, 1));
    return 0;
}

int ForceEvaluate(Force& force, lua_State* state)
{
    // Evaluate and Update both take the step from argument 1 and push nothing.
    force.Evaluate(ToNumber(state, 1));
    return 0;
}

int ForceUpdate(Force& force, lua_State* state)
{
    force.Update(ToNumber(state, 1));
    return 0;
}

// One table serves the base Force and all of its kinds.
constexpr auto kForceMethods = Script::MakeMethods<12>(
    Method<&ForceInitialize>("Initialize"), Method<&ForceEvaluate>("Evaluate"),
    Method<&ForceUpdate>("Update"), Method<&PointSetter<Force, &Force::SetPosition>>("SetPosition"),
    Method<&PointGetter<Force, &Force::GetPosition>>("GetPosition"),
    Method<&VectorGetter<Force, &Force::GetVector>>("GetVector"),
    Method<&BodyGetter<Force, &Force::GetBody>>("GetBody"),
    Method<&NumberGetter<Force, &Force::GetTime>>("GetTime"),
    Method<&NumberGetter<Force, &Force::GetTimeToLive>>("GetTimeToLive"),
    Method<&NumberGetter<Force, &Force::GetEvaluatedTorque>>("GetEvaluatedTorque"),
    Method<&NumberSetter<Force, &Force::SetTimeToLive>>("SetTimeToLive"),
    Method<&VectorGetter<Force, &Force::GetEvaluatedForce>>("GetEvaluatedForce"));
// The same table is registered four times, once per ForceTypeNames entry. A new kind needs both a
// registrar here and an entry in that list before ToForce accepts it.
const Script::MethodTableRegistrar g_forceTable("Force", kForceMethods);
const Script::MethodTableRegistrar g_constantForceTable("ConstantForce", kForceMethods);
const Script::MethodTableRegistrar g_gravityForceTable("GravityForce", kForceMethods);
const Script::MethodTableRegistrar g_dragForceTable("DragForce", kForceMethods);

// --- Forces ---------------------------------------------------------------------

int ForcesSetBody(Forces& forces, lua_State* state)
{
    forces.SetBody(ToBody(state, 1));
    return 0;
}

int ForcesAddForce(Forces& forces, lua_State* state)
{
    // Add returns the id under which the force is kept; the script passes it back to RemoveForce.
    return PushUnsigned(state, forces.Add(ToForce(state, 1)));
}

int ForcesRemoveForce(Forces& forces, lua_State* state)
{
    return PushFlag(state, forces.RemoveForce(ToUInt32(state, 1)));
}

int ForcesRemoveAllForces(Forces& forces, lua_State* state)
{
    return PushFlag(state, forces.RemoveAllForces());
}

// UpdateForces does nothing and returns no values.
constexpr auto kForcesMethods = Script::MakeMethods<6>(
    Method<&ForcesSetBody>("SetBody"), Method<&BodyGetter<Forces, &Forces::GetBody>>("GetBody"),
    Method<&ForcesAddForce>("AddForce"), Method<&ForcesRemoveForce>("RemoveForce"),
    Method<&ForcesRemoveAllForces>("RemoveAllForces"), Method<&DoesNothing<Forces>>("UpdateForces"));
const Script::MethodTableRegistrar g_forcesTable(Forces::ScriptTypeName, kForcesMethods);

// --- Joint and its kinds ----------------------------------------------------------

int JointSetActive(Joint& joint, lua_State* state)
{
    // Any nonzero number activates: 0.5 and -1 both give active, and 0 gives inactive.
    joint.SetActive(ToNumber(state, 1) != 0.0f);
    return 0;
}

// "IsLimit" answers the active flag, as "IsActive" does.
constexpr auto kJointMethods = Script::MakeMethods<5>(
    Method<&JointSetActive>("SetActive"), Method<&FlagNumberGetter<Joint, &Joint::IsActive>>("IsActive"),
    Method<&FlagNumberGetter<Joint, &Joint::IsActive>>("IsLimit"),
    Method<&BodyGetter<Joint, &Joint::GetBody1>>("GetBody1"),
    Method<&BodyGetter<Joint, &Joint::GetBody2>>("GetBody2"));
// All eight joint type names get the same five methods, taken from JointTypeNames by index.
// "Contact" is last, so contacts answer the joint methods too.
const Script::MethodTableRegistrar g_jointTable(JointTypeNames[0], kJointMethods);
const Script::MethodTableRegistrar g_jointNailTable(JointTypeNames[1], kJointMethods);
const Script::MethodTableRegistrar g_jointHingeTable(JointTypeNames[2], kJointMethods);
const Script::MethodTableRegistrar g_jointSpringTable(JointTypeNames[3], kJointMethods);
const Script::MethodTableRegistrar g_jointSliderTable(JointTypeNames[4], kJointMethods);
const Script::MethodTableRegistrar g_jointFixedTable(JointTypeNames[5], kJointMethods);
const Script::MethodTableRegistrar g_jointMotorTable(JointTypeNames[6], kJointMethods);
const Script::MethodTableRegistrar g_contactTable(JointTypeNames[7], kJointMethods);

// The names above follow the method-name lists kept with the classes.
static_assert(std::size(ScriptTables::PhysicsEngineMethods) == kEngineMethods.count);
static_assert(std::size(ScriptTables::RigidBodyMethods) == kBodyMethods.count);
// MassPropertiesMethods has no size assert of its own in its header, so this is its only count
// check.
static_assert(std::size(ScriptTables::MassPropertiesMethods) == kMassMethods.count);
static_assert(std::size(ScriptTables::ForceMethods) == kForceMethods.count);
// The same holds for ForcesMethods: this line is the only thing tying its length to
// kForcesMethods.
static_assert(std::size(ScriptTables::ForcesMethods) == kForcesMethods.count);
static_assert(std::size(ScriptTables::JointMethods) == kJointMethods.count);

} // namespace
