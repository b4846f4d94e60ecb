/*
 * Each update finds the active bike, then follow drives the dust and times jumps, while watchRace
 * turns the game manager's crash and finish flags into one-off effects. Scrapes take another path:
 * a ScrapeSparks placed on the bike's object passes rail collisions to scraped. A missing emitter
 * or camera only drops its visual; the counters still rise.
 */
#include "effects/ride_effects.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "gameplay/game_manager.hpp"
#include "platform/engine/engine.hpp"
#include "platform/physics/collision.hpp"
#include "platform/render/particle_emitter.hpp"
#include "platform/vehicle/active_bike.hpp"
#include "platform/vehicle/bike_camera.hpp"
#include "platform/vehicle/bike_controller.hpp"
#include "platform/vehicle/track.hpp"
#include "platform/engine/time.hpp"

namespace zb {

namespace {

ParticleEmitter* emitterOn(const Ref<GameObject>& o) {
    return o ? o->getComponent<ParticleEmitter>() : nullptr;
}

Color lighter(Color c, float k) {
    return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
}

}  // namespace

void RideEffects::reflect(TypeBuilder<RideEffects>& t) {
    t.field("dust", &RideEffects::dust);
    t.field("puff", &RideEffects::puff);
    t.field("sparks", &RideEffects::sparks);
    t.field("confetti", &RideEffects::confetti);
    t.field("camera", &RideEffects::camera);
    t.field("dustSpeed", &RideEffects::dustSpeed);
    t.field("landingAirTime", &RideEffects::landingAirTime);
    t.field("crashShake", &RideEffects::crashShake);
    t.field("landings", &RideEffects::landings);
    t.field("scrapes", &RideEffects::scrapes);
    t.field("crashes", &RideEffects::crashes);
    t.field("finishes", &RideEffects::finishes);
}

void RideEffects::onUpdate() {
    BikeController* bike = activeBike(engine());
    // Track and air time belong to the previous bike, so a change drops both. The component check
    // keeps a bike that becomes active again from getting a second ScrapeSparks, which would count
    // each scrape twice.
    if (bike != bike_.get()) {
        bike_ = refTo(bike);
        track_ = {};
        airborne_ = 0;
        if (bike && !bike->gameObject().getComponent<ScrapeSparks>())
            bike->gameObject().addComponent<ScrapeSparks>()->effects = refTo(this);
    }
    ParticleEmitter* d = emitterOn(dust);
    if (!bike) {
        if (d) d->emitting = false;
        return;
    }
    follow(*bike, engine().time().deltaTime);
    watchRace(*bike);
}

void RideEffects::follow(BikeController& bike, float dt) {
    const Transform& at = bike.transform();
    const GameManager* gm = GameManager::instance;
    // Before the race starts the bike only settles onto the road: nothing to answer yet.
    const bool racing = !gm || (gm->isGameStarted && !gm->isLevelCompleted);

    if (ParticleEmitter* d = emitterOn(dust)) {
        // A track is looked up only when none is held or its object is inactive, so the colours
        // are set once per track found.
        if (!track_ || !track_->gameObject().activeInHierarchy()) {
            track_ = refTo(nearestTrack(engine(), at.position()));
            // See-through, so a cloud of it never hides the bike behind.
            if (track_) {
                Color c = track_->dustColor;
                c.a *= 0.75f;
                d->colors = {c, lighter(c, 0.35f)};
            }
        }
        const Vec3 rear = at.position() - at.forward() * (bike.wheelBase * 0.5f) + Vec3{0, 0.15f, 0};
        dust->transform().setPosition(rear);
        const float pace = std::fabs(bike.speed);
        d->emitting = racing && bike.rearGrounded && pace > dustSpeed;
        // Runs from 12 at rest to 40 at top speed; half of topSpeed gives 12 + 28 * 0.5 = 26. The
        // floor of 1 prevents division by zero.
        d->rate = 12 + 28 * std::clamp(pace / std::max(1.0f, bike.topSpeed), 0.0f, 1.0f);
    }

    if (!bike.grounded) {
        if (dt > 0) airborne_ += dt;
        return;
    }
    // airborne_ still holds the whole jump here. It is cleared below even when no landing counts,
    // so short hops don't add up.
    if (racing && airborne_ >= landingAirTime) {
        ++landings;
        // Half a second in the air gives 12 particles; the upper limit of 32 is reached after
        // about 1.33 s.
        if (ParticleEmitter* p = emitterOn(puff))
            p->emitAt(at.position() + Vec3{0, 0.1f, 0}, std::clamp(int(airborne_ * 24), 10, 32));
    }
    airborne_ = 0;
}

void RideEffects::watchRace(BikeController& bike) {
    const GameManager* gm = GameManager::instance;
    const bool crashed = gm && gm->isDestroyed;
    const bool finished = gm && gm->isLevelCompleted;
    // Only the step from false to true fires, so a flag that stays set counts once.
    if (crashed && !wasCrashed_) {
        ++crashes;
        if (BikeCamera* cam = camera ? camera->getComponent<BikeCamera>() : nullptr)
            cam->Shake(crashShake);
    }
    if (finished && !wasFinished_) {
        ++finishes;
        if (ParticleEmitter* c = emitterOn(confetti)) {
            const Transform& at = bike.transform();
            c->emitAt(at.position() + at.forward() * 4 + Vec3{0, 1.5f, 0}, c->capacity);
        }
    }
    wasCrashed_ = crashed;
    wasFinished_ = finished;
}

void RideEffects::scraped(Vec3 point, Vec3 velocity) {
    ++scrapes;
    if (ParticleEmitter* s = emitterOn(sparks)) s->emitAt(point, 28, velocity * 0.5f);
}

void ScrapeSparks::reflect(TypeBuilder<ScrapeSparks>&) {}

void ScrapeSparks::onCollisionBegin(const Collision& collision) {
    // The track builder names its rails Rail0, Rail1, ... and the unseen walls over them
    // RailGuard0, ...: touching either is a scrape along the rail.
    if (!collision.gameObject || !effects) return;
    if (!std::string_view(collision.gameObject->name()).starts_with("Rail")) return;
    Vec3 point = collision.contacts.empty() ? transform().position() : collision.contacts[0].point;
    effects->scraped(point, collision.relativeVelocity);
}

}  // namespace zb
