/*
 * Builds and runs the colour machines of the two arena borders, the play level's and the
 * tutorial's, from the conditions and enter actions of BorderColours. Both machines have the same
 * three states and transitions and differ only in the order the states are stored, which sets the
 * indices the transitions name. The default and animation constructors each build a fresh machine.
 * The copy constructor instead clones the other's machine with this object as its owner.
 */
#include "game/Brillow_BorderClass.h"

#include "game/Brillow_MachineTable.h"

namespace
{

// The states in the order each border's machine stores them.
namespace PlayOrder
{
// The enumerator values are the state indices. They must follow the order of the entries in
// BorderClass::BuildColourSM, or a transition lands in the wrong state.
enum State : std::uint32_t
{
    Red,
    NotVisible,
    Blue,
};
} // namespace PlayOrder

namespace TutorialOrder
{
// This order matches BorderClassT::BuildColourSM, where BLUE is index 1 and NOT_VISIBLE is index
// 2.
enum State : std::uint32_t
{
    Red,
    Blue,
    NotVisible,
};
} // namespace TutorialOrder

} // namespace

BRILLOW_DEFINE_GAME_CLASS(BorderClass)
BRILLOW_DEFINE_GAME_CLASS_PERSISTENCE(BorderClass)

BorderClass::BorderClass()
{
    colourSM = BuildColourSM();
}

BorderClass::BorderClass(const AnimationList& animations) : ColourMachineSprite(animations)
{
    colourSM = BuildColourSM();
}

BorderClass::BorderClass(const BorderClass& other) : ColourMachineSprite(other)
{
    colourSM = GameClass::CloneMachine(other.colourSM, this);
}

// Damage is tested before power from the hidden state.
Core::RefPtr<BorderClass::Machine> BorderClass::BuildColourSM()
{
    using namespace PlayOrder;
    using B = BorderClass;
    return GameClass::BuildMachine<B>(
        "ColourSM",
        {
            {"RED", &B::EnterRed, {{Blue, &B::IsPowered}, {NotVisible, &B::IsNeither}}},
            {"NOT_VISIBLE", &B::EnterHidden, {{Red, &B::IsDamaged}, {Blue, &B::IsPowered}}},
            {"BLUE", &B::EnterBlue, {{NotVisible, &B::IsNeither}}},
        },
        NotVisible, this);
}

void BorderClass::Update(float dt)
{
    UpdateMachine(dt);
}

BRILLOW_DEFINE_GAME_CLASS(BorderClassT)
BRILLOW_DEFINE_GAME_CLASS_PERSISTENCE(BorderClassT)

BorderClassT::BorderClassT()
{
    colourSM = BuildColourSM();
}

BorderClassT::BorderClassT(const AnimationList& animations) : ColourMachineSprite(animations)
{
    colourSM = BuildColourSM();
}

BorderClassT::BorderClassT(const BorderClassT& other) : ColourMachineSprite(other)
{
    colourSM = GameClass::CloneMachine(other.colourSM, this);
}

// The play level's machine with its states stored in another order.
Core::RefPtr<BorderClassT::Machine> BorderClassT::BuildColourSM()
{
    using namespace TutorialOrder;
    using B = BorderClassT;
    return GameClass::BuildMachine<B>(
        "ColourSM",
        {
            {"RED", &B::EnterRed, {{Blue, &B::IsPowered}, {NotVisible, &B::IsNeither}}},
            {"BLUE", &B::EnterBlue, {{NotVisible, &B::IsNeither}}},
            {"NOT_VISIBLE", &B::EnterHidden, {{Red, &B::IsDamaged}, {Blue, &B::IsPowered}}},
        },
        NotVisible, this);
}

void BorderClassT::Update(float dt)
{
    UpdateMachine(dt);
}
