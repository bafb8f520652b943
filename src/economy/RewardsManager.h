#pragma once
// The reward catalogue: every reward the game hands out through a drop table (chests, the wheel)
// under a text id. Balance rows name a reward by a number; GetReward(number) turns the number into
// its id ("2.50" for 2.5, "3" for 3) and finds the reward.
//
// The catalogue belongs to the run, not to one scene: the first manager to list an id keeps it
// for the rest of the run, so a reload finds the same rewards. The kinds that reach pets or skins
// live in those folders and subclass AbstractReward; the scene builder hands them to the manager.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Description.h"
#include "platform/core/Math.h"
#include "values/Demo3d.h"
#include "values/SpriteRef.h"

class RewardsManager;

struct RewardsManagerDef;

class RewardsManager : public platform::Component {
public:
    // The entry's parameter: an amount, a rarity group or a pet id. A parameter of 0 is no value.
    using Parameter = std::optional<float>;
    static Parameter ParameterOf(float value) { return value == 0 ? Parameter{} : Parameter{value}; }

    // One reward of the catalogue. Plain data plus what granting needs; the scene objects it
    // reaches (inventory, skins, bonuses) are looked up when it grants, never held.
    class AbstractReward {
    public:
        explicit AbstractReward(std::string id, std::string name = {})
            : _id(std::move(id)), _name(std::move(name)) {}
        virtual ~AbstractReward() = default;
        AbstractReward(const AbstractReward&) = delete;
        AbstractReward& operator=(const AbstractReward&) = delete;

        const std::string& Id() const { return _id; }
        const std::string& Name() const { return _name; }

        // The model shown for the reward in 3D, or none.
        virtual std::optional<Demo3d> GetDemoObject(Parameter parameter) const = 0;
        // The picture shown for the reward in lists.
        virtual SpriteRef GetDemoSprite(Parameter parameter) const = 0;
        // Why a drop-table entry with this parameter can never be granted (an unknown pet id, a
        // rarity no group has), or empty when it can. Asked when a table is read.
        virtual std::string CheckParameter(Parameter) const { return {}; }
        // Whether GetReward would grant something now. Asked before anything is paid: a chest
        // offers only entries that can be granted.
        virtual bool CanGrant(Parameter parameter) const = 0;
        // Grants the reward and shows it on the reveal screen; true when something was granted.
        virtual bool GetReward(Parameter parameter) = 0;
        // The colour of an amount label, for rewards that are amounts (a currency); none otherwise.
        virtual std::optional<platform::Color> AmountColor() const { return std::nullopt; }
        // Which kind it is, for the dump.
        virtual std::string Kind() const = 0;
        virtual void Describe(platform::Description& d) const;

    private:
        std::string _id;
        std::string _name;
    };

    // One entry of a drop table.
    struct RewardData {
        float RewardIndex = 0;                             // the reward's catalogue number
        float Parameter = 0;                               // amount, group or pet id
        float Chance = 0;                                  // weight
        std::shared_ptr<AbstractReward> Reward = nullptr;  // resolved from RewardIndex; null when none
        std::string Key = {};                              // the balance row it was read from
    };

    explicit RewardsManager(RewardsManagerDef def);
    ~RewardsManager() override;

    // The catalogue id of a balance number: two decimals when its fraction is at least 0.01
    // ("2.50"), else the plain number ("3", "-2").
    static std::string RewardId(float index);
    // The reward listed under RewardId(index), or nullptr.
    static std::shared_ptr<AbstractReward> GetReward(float index);
    static std::shared_ptr<AbstractReward> GetReward(std::string_view id);
    // Every reward of the run's catalogue, in the order they were listed.
    static std::vector<std::shared_ptr<AbstractReward>> Catalogue();

    const std::vector<std::shared_ptr<AbstractReward>>& Rewards() const { return _rewards; }

    void Created() override;
    void Describe(platform::Description& d) const override;

private:
    std::vector<std::shared_ptr<AbstractReward>> _rewards;
};

struct RewardsManagerDef {
    std::vector<std::shared_ptr<RewardsManager::AbstractReward>> Rewards = {};
};
