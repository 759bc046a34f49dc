#pragma once

#include <QString>

/// The objectives of the current campaign, kept in the settings row.
class CampaignObjectives {
public:
    QString Campaign_ID;              // campaign_id of the settings row
    QString CampaignEndDate;          // campaignEndDate
    QString CampaignCustomersServed;  // campaignCustomersServed
    QString CampaignAvgOrder;         // campaignAvgOrder

    /// All four fields empty.
    void Create() { *this = CampaignObjectives(); }
    /// All four fields empty.
    void Clear() { *this = CampaignObjectives(); }
};
