#include "gameplay/life_hearts.hpp"

#include "gameplay/game_manager.hpp"

namespace zb {

void LifeHearts::reflect(TypeBuilder<LifeHearts>& t) { t.field("hearts", &LifeHearts::hearts); }

void LifeHearts::show() {
    const GameManager* gm = GameManager::instance;
    if (!gm) return;
    // The life a video paid for never raises `life`: while the bike rides on it, it shows as
    // one full heart, so a child sees the extra life it watched for.
    int full = gm->life;
    if (full <= 0 && gm->isAdWatched && !gm->isDestroyed && !gm->isLevelFailed) full = 1;
    for (size_t i = 0; i < hearts.size(); ++i)
        if (GameObject* heart = hearts[i].get()) heart->setActive(full > int(i));
}

}  // namespace zb
