#pragma once

#include "game/Brillow_BorderColours.h"
#include "game/Brillow_ColourMachineSprite.h"
#include "game/Brillow_SpriteMouseClass.h"

// The arena border ("BorderColour") that shows the player ball's state:
// red while it is damaged, blue while it has a power (white or shield),
// hidden otherwise. A damage during a power keeps it blue. The play level's
// border watches the play level's player ball.
class BorderClass : public ColourMachineSprite<BorderClass>,
                    public BorderColours<BorderClass, SpriteMouseClass>
{
    BRILLOW_DECLARE_GAME_CLASS(BorderClass, ColourMachineSprite<BorderClass>)

public:
    BorderClass();
    explicit BorderClass(const AnimationList& animations);
    BorderClass(const BorderClass& other);

    // The colour machine, and nothing else.
    void Update(float dt) override;

    Core::RefPtr<Machine> BuildColourSM();
};

// The tutorial's border: the same machine, its states stored in another
// order, watching the tutorial's player ball.
class BorderClassT : public ColourMachineSprite<BorderClassT>,
                     public BorderColours<BorderClassT, SpriteMouseClassT>
{
    BRILLOW_DECLARE_GAME_CLASS(BorderClassT, ColourMachineSprite<BorderClassT>)

public:
    BorderClassT();
    explicit BorderClassT(const AnimationList& animations);
    BorderClassT(const BorderClassT& other);

    void Update(float dt) override;

    Core::RefPtr<Machine> BuildColourSM();
};
