// The object list of a test game folder for flights: the sample game's status flags, the formation
// module Flightgroup and the aircraft type Planemodel (the test one, test_planemodel_api.h), and the
// groups the mission lifecycle and the formations use. Tests install Entityhub.so, Flightgroup.so
// and Testplanemodel.so (as Planemodel.so) beside it.
#pragma once

namespace testkit {

inline constexpr const char* kFlightObjectList =
    "[StatusFlags]\r\nStatusFlag01=GROUND\r\nStatusFlag02=MISSILE\r\nStatusFlag03=DETECTED\r\n"
    "StatusFlag04=IDENTIFIED\r\nStatusFlag05=AWAKE\r\nStatusFlag06=ASLEEP\r\nStatusFlag07=LEAD\r\n"
    "StatusFlag08=FORMATION\r\nStatusFlag09=NETOBJECT\r\nStatusFlag10=REMOTEOBJECT\r\n"
    "StatusFlag11=TARGETABLE\r\nStatusFlag12=PLAYERLAUNCHED\r\nStatusFlag13=PLAYERTARGET\r\n"
    "StatusFlag14=PLAYEROBJECT\r\nStatusFlag15=NOT_RENDERED\r\nStatusFlag16=AIR\r\nStatusFlag17=FRIENDLY\r\n"
    "StatusFlag18=ENEMY\r\nStatusFlag19=NEUTRAL\r\n"
    "[Object001]\r\nObjectDLLName=Planemodel\r\n"
    "[Object002]\r\nObjectDLLName=Flightgroup\r\n"
    "[ObjectGroup001]\r\nGroupName=AircraftGroup\r\nGroupSize=64\r\nStaticGroup=FALSE\r\nSearchable=TRUE\r\n"
    "ObjectFlags=AIR+TARGETABLE\r\n"
    "[ObjectGroup002]\r\nGroupName=FlightgroupGroup\r\nGroupSize=32\r\nStaticGroup=FALSE\r\nSearchable="
    "FALSE\r\n"
    "ObjectFlags=FORMATION\r\n"
    "[ObjectGroup003]\r\nGroupName=ConvoygroupGroup\r\nGroupSize=32\r\nStaticGroup=FALSE\r\n"
    "Searchable=FALSE\r\nObjectFlags=FORMATION\r\n";

}  // namespace testkit
