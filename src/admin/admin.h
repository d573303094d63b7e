#pragma once

// Registers the administration windows the main window opens (screen lock, tip of the day,
// today's reminders).
void registerAdminWindows();
