/*
 * Switches hearts from the race controller's life count: with life at 2, hearts 0 and 1 show and
 * heart 2 hides.
 */
#include "gameplay/life_hearts.hpp"

#include "gameplay/game_manager.hpp"

namespace zb {

void LifeHearts::reflect(TypeBuilder<LifeHearts>& t) { t.field("hearts", &LifeHearts::hearts); }

void LifeHearts::show() {
    const GameManager* gm = GameManager::instance;
    if (!gm) return;
    for (size_t i = 0; i < hearts.size(); ++i)
        if (GameObject* heart = hearts[i].get()) heart->setActive(gm->life > int(i));
}

}  // namespace zb
