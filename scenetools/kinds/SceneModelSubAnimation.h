#pragma once
// Plays frames of a 3D model: a private copy of a registry model when the
// instruction names one, else the layer's own model. A skinned copy places
// the layer's window through its root bone.

#include "scenetools/kinds/SceneFrameSubAnimation.h"

#include <memory>

namespace Kestrix {
class Model;
}

namespace SceneTools {

class SceneModelSubAnimation : public SceneFrameSubAnimation {
public:
    explicit SceneModelSubAnimation(const SceneSubAnimationContext& context);
    ~SceneModelSubAnimation() override;

    void Update(float layerTime) override;
    void Change(GameTools::XMLNode<char>* node, float layerTime, float offset, float delay) override;
    SceneSubAnimationState* CreateState(int32_t typeId) override;

    Kestrix::AnimationControl* GetControl() const override;
    Kestrix::Model* GetModelCopy() const { return modelCopy.get(); }

protected:
    void RestoreResource() override;

private:
    // Replaces the private copy by one of the named model (none for "").
    void TakeModel(const std::string& name);
    bool HasBones() const;
    // The layer's window is placed by the skeleton exactly while the copy has bones.
    void ApplySkeletonFlag() const;
    void PlaceSkinnedWindow();

    std::unique_ptr<Kestrix::Model> modelCopy;
};

}  // namespace SceneTools
