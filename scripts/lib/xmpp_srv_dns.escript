#!/usr/bin/env escript
%% A name server for one thing: the server-to-server (SRV) records of the
%% domains given, all pointing at 127.0.0.1:PORT. ejabberd looks up SRV
%% records through its own resolver, which an inetrc points here, and a
%% domain without them by the system's resolver, which knows no test
%% domains; every other question is answered "no such name".
%%
%%   escript xmpp_srv_dns.escript LISTEN_PORT TARGET_PORT DOMAIN...
main([Listen, Target | Domains]) ->
    {ok, Socket} = gen_udp:open(list_to_integer(Listen),
                                [binary, {ip, {127, 0, 0, 1}}, {active, false}]),
    loop(Socket, list_to_integer(Target), Domains).

loop(Socket, Target, Domains) ->
    {ok, {Ip, Port, Packet}} = gen_udp:recv(Socket, 0),
    case inet_dns:decode(Packet) of
        {ok, Query} ->
            Reply = answer(Query, Target, Domains),
            gen_udp:send(Socket, Ip, Port, inet_dns:encode(Reply));
        _ ->
            ok
    end,
    loop(Socket, Target, Domains).

answer(Query, Target, Domains) ->
    Answers =
        [inet_dns:make_rr([{domain, Name}, {type, srv}, {class, in}, {ttl, 60},
                           {data, {0, 0, Target, "127.0.0.1"}}])
         || Question <- inet_dns:msg(Query, qdlist),
            Name <- [inet_dns:dns_query(Question, domain)],
            inet_dns:dns_query(Question, type) =:= srv,
            lists:any(fun(D) -> Name =:= "_xmpp-server._tcp." ++ D end, Domains)],
    Rcode = case Answers of [] -> 3; _ -> 0 end,
    Header = inet_dns:make_header(inet_dns:msg(Query, header),
                                  [{qr, true}, {aa, true}, {ra, false}, {rcode, Rcode}]),
    inet_dns:make_msg(Query, [{header, Header}, {anlist, Answers}]).
