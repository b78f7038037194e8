-- Tells the game's online service who has a live chat session, so that its
-- friend lists show a friend as online only while he is connected. The whole
-- list of names with a bound session goes to the service's "/chat-presence"
-- path (which takes it only from the address its --chat-auth-from names) as
-- "n=<hex>,<hex>,...": half a second after a session starts or ends, and
-- every zaxservice_presence_every seconds besides, so that a restarted
-- service learns the list again and a stale one ages out there.
--
-- Options: zaxservice_presence_url (default
-- "http://127.0.0.1:8080/chat-presence"), zaxservice_presence_every
-- (seconds, default 30).
local http = require "net.http";

local url = module:get_option_string("zaxservice_presence_url", "http://127.0.0.1:8080/chat-presence");
local every = module:get_option_number("zaxservice_presence_every", 30);
-- The service takes at most this many names a report.
local names_max = 10000;

local host_sessions = prosody.hosts[module.host].sessions;
if not host_sessions then
	-- A component has no users of its own.
	return;
end

local function hex(text)
	return (text:gsub(".", function (c) return string.format("%02x", c:byte()); end));
end

local function report()
	local names = {};
	for username, user in pairs(host_sessions) do
		if #names >= names_max then
			module:log("warn", "More than %d users online: the service hears of the first %d", names_max, names_max);
			break;
		end
		if user.sessions and next(user.sessions) ~= nil then
			names[#names + 1] = hex(username);
		end
	end
	http.request(url, {
		method = "POST";
		body = "n=" .. table.concat(names, ",");
		headers = { ["Content-Type"] = "application/x-www-form-urlencoded" };
	}, function (_, code)
		if code ~= 200 then
			module:log("warn", "The service did not take the presence report (%s)", tostring(code));
		end
	end);
end

-- A burst of changes (a reconnect, many logins at once) makes one report.
local waiting = false;
local function soon()
	if waiting then
		return;
	end
	waiting = true;
	module:add_timer(0.5, function ()
		waiting = false;
		report();
	end);
end

module:hook("resource-bind", soon);
module:hook("resource-unbind", soon);
module:add_timer(1, function ()
	report();
	return every;
end);
