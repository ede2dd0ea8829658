#pragma once
// Makes the effect a layer element asks for through its "effect" attribute:
// "eye" and "pyro"; anything else gets none. The game's factory derives from
// this one, answers its own kinds first and hands the rest down.

namespace GameTools {
class DataKeeper;
}

namespace SceneTools {

class SceneEffectBase;
class SceneLayer;
class SceneVariableManager;

class SceneEffectsFactoryBase {
public:
    SceneEffectsFactoryBase(GameTools::DataKeeper* dataKeeper, SceneVariableManager* variableManager);
    virtual ~SceneEffectsFactoryBase();
    SceneEffectsFactoryBase(const SceneEffectsFactoryBase&) = delete;
    SceneEffectsFactoryBase& operator=(const SceneEffectsFactoryBase&) = delete;

    // A new effect owned by the caller, or null.
    virtual SceneEffectBase* CreateEffect(SceneLayer* layer);

    GameTools::DataKeeper* GetDataKeeper() const { return dataKeeper; }
    SceneVariableManager* GetVariableManager() const { return variableManager; }

protected:
    GameTools::DataKeeper* dataKeeper = nullptr;
    SceneVariableManager* variableManager = nullptr;
};

}  // namespace SceneTools
