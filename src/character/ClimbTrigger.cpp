/*
 * Entering the zone hands this wall to the character and puts it into the climb state; leaving the
 * zone puts it into the run state.
 */
#include "character/ClimbTrigger.h"

#include "character/Character.h"

void ClimbTrigger::OnTriggerEnterHandler() {
    Character* character = Character::Instance();
    if (!character) return;
    // The target goes in first, because entering the climb state turns the character to it.
    character->SetClimbTarget(*this);
    character->GetStateMachine().SetState<Character::ClimbState>();
}

void ClimbTrigger::OnTriggerExitHandler() {
    Character* character = Character::Instance();
    if (!character) return;
    character->GetStateMachine().SetState<Character::RunState>();
}

void ClimbTrigger::Disabled() {
    AbstractTrigger::Disabled();
    if (Character* character = Character::Instance()) character->ReleaseClimbTarget(*this);
}
