#pragma once
// A silent sound device recording what plays, with the scene's SFXManager playing on it, for
// tests that check which sounds a screen makes. Make it after the scene, drop it before the
// engine.

#include <algorithm>
#include <memory>
#include <string_view>

#include "foundation/sfx_manager.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/audio/null_audio_backend.hpp"
#include "platform/engine/engine.hpp"

namespace zb::test {

struct SoundProbe {
    NullAudioBackend* sound = nullptr;
    std::unique_ptr<AudioSystem> audio;

    explicit SoundProbe(Engine& engine) {
        auto backend = std::make_unique<NullAudioBackend>();
        sound = backend.get();
        audio = std::make_unique<AudioSystem>(engine, std::move(backend));
        SFXManager* sfx = SFXManager::instance;
        if (!sfx) sfx = engine.activeScene()->createObject("SFX")->addComponent<SFXManager>();
        auto* source = sfx->gameObject().addComponent<AudioSource>();
        source->playOnAwake = false;
        sfx->audioSource = refTo(source);
        sfx->clickSound = audio->clip("click");
        sfx->completeSound = audio->clip("complete");
        sfx->failSound = audio->clip("fail");
        sfx->purchaseSound = audio->clip("purchase");
        sfx->rewardSound = audio->clip("reward");
    }

    size_t played(std::string_view clip) const {
        auto& p = sound->plays();
        return size_t(std::count_if(p.begin(), p.end(), [&](auto& r) { return r.clip == clip; }));
    }
};

}  // namespace zb::test
