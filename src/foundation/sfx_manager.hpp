#pragma once
// The live flow's interface and gameplay sounds: one parameterless play operation per sound,
// each a one-shot on the manager's own audio source, so sounds started together overlap.

#include <memory>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/engine/object.hpp"

namespace zb {

class SFXManager : public Component {
    ZB_COMPONENT(SFXManager)
public:
    Ref<AudioSource> audioSource;
    std::shared_ptr<AudioClip> clickSound;
    std::shared_ptr<AudioClip> startPlaySound;
    std::shared_ptr<AudioClip> bikeClickSound;
    std::shared_ptr<AudioClip> completeSound;
    std::shared_ptr<AudioClip> failSound;
    std::shared_ptr<AudioClip> checkpointSound;
    std::shared_ptr<AudioClip> coinSound;
    std::shared_ptr<AudioClip> cocaSound;
    std::shared_ptr<AudioClip> threeSound;
    std::shared_ptr<AudioClip> twoSound;
    std::shared_ptr<AudioClip> oneSound;
    std::shared_ptr<AudioClip> goSound;
    std::shared_ptr<AudioClip> purchaseSound;  // a bike bought
    std::shared_ptr<AudioClip> rewardSound;    // a daily reward claimed

    // Null until a manager is created and again once the current one is destroyed, so callers must
    // test it.
    static SFXManager* instance;

    static void reflect(TypeBuilder<SFXManager>& t);

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

    void PlayClick() { play(clickSound); }
    void StartPlayClick() { play(startPlaySound); }
    void PlayBikeClick() { play(bikeClickSound); }
    void PlayComplete() { play(completeSound); }
    void PlayFail() { play(failSound); }
    void PlayCheckpoint() { play(checkpointSound); }
    void PlayCoin() { play(coinSound); }
    void Playcoca() { play(cocaSound); }
    void Playthree() { play(threeSound); }
    void Playtwo() { play(twoSound); }
    void Playone() { play(oneSound); }
    void Playgo() { play(goSound); }
    void PlayPurchase() { play(purchaseSound); }
    void PlayReward() { play(rewardSound); }

private:
    // Does nothing when either the clip or the audio source is null.
    void play(const std::shared_ptr<AudioClip>& clip);
};

}  // namespace zb
