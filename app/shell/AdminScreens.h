#pragma once

namespace shell {

/// Registers what the dashboard's administration links open: linkCampaignManagement the campaign
/// objectives screen (modal), linkPreferences the preferences screen and linkBackup the database
/// maintenance screen (both modeless). Each screen exists once; a link clicked while its screen
/// is open brings that screen to the front. Call once at start-up, before the dashboard loads.
void registerAdminScreens();

} // namespace shell
