#pragma once

#include "framework/Velkor_Sprite.h"
#include "game/Brillow_GameClass.h"

// The base of a sprite class `Self` that carries a colour machine
// ("ColourSM"): its record is the sprite's followed by the machine's. The
// machine's owner is the Self object, so Self builds the machine in its
// constructors and clones it in its copy constructor; the base copies the
// sprite alone.
template <class Self> class ColourMachineSprite : public Velkor::Sprite
{
public:
    using Machine = Velkor::StateMachine<Self>;

    void Write(Core::File& file) const override
    {
        Velkor::Sprite::Write(file);
        GameClass::SaveMachine(colourSM, file);
    }

    void Read(Core::File& file) override
    {
        Velkor::Sprite::Read(file);
        GameClass::LoadMachine(colourSM, file);
    }

    Core::RefPtr<Machine> colourSM;

protected:
    ColourMachineSprite() = default;
    explicit ColourMachineSprite(const AnimationList& animations) : Velkor::Sprite(animations) {}
    ColourMachineSprite(const ColourMachineSprite& other) : Velkor::Sprite(other) {}
    ~ColourMachineSprite() override { colourSM.Reset(); }

    void UpdateMachine(float dt)
    {
        if (colourSM)
        {
            colourSM->Update(static_cast<Self*>(this), dt);
        }
    }
};
