-- Limits a room as throttled public rooms do (Debian 12's prosody-modules
-- lacks mod_muc_limits): messages beyond muc_throttle_burst within
-- muc_throttle_period seconds are bounced "wait" with policy-violation;
-- a body longer than muc_throttle_max_chars is bounced for good ("modify").
local st = require "util.stanza";
local new_throttle = require "util.throttle".create;

local burst = module:get_option_number("muc_throttle_burst", 3);
local period = module:get_option_number("muc_throttle_period", 1);
local max_chars = module:get_option_number("muc_throttle_max_chars", 1000);

local throttles = {};

module:hook("muc-occupant-groupchat", function(event)
	local stanza = event.stanza;
	local body = stanza:get_child_text("body");
	if body and #body > max_chars then
		event.origin.send(st.error_reply(stanza, "modify", "policy-violation",
			"Your message is too long"));
		return true;
	end
	local jid = event.room.jid;
	local throttle = throttles[jid];
	if not throttle then
		throttle = new_throttle(burst, period);
		throttles[jid] = throttle;
	end
	if not throttle:poll(1) then
		event.origin.send(st.error_reply(stanza, "wait", "policy-violation",
			"The room is currently overactive, please try again later"));
		return true;
	end
end, 10);
